# The libraries of the web build, under the names the native build finds
# through pkg-config, so the targets link the same way on both platforms.
# Included by the top CMakeLists.txt under Emscripten.

set(RUK_WEB_LUA_DIR ${PROJECT_SOURCE_DIR}/build/web-deps/lua CACHE PATH
  "Lua 5.2 from Debian's source package (tools/web/setup.sh fetches it)")
if(NOT EXISTS ${RUK_WEB_LUA_DIR}/src/lua.h)
  message(FATAL_ERROR "no Lua source in ${RUK_WEB_LUA_DIR}: run tools/web/setup.sh")
endif()

# One flag set for compiling and linking: SDL 1.2 in JavaScript.
set(RUK_WEB_SDL_FLAGS -sUSE_SDL=1)

add_library(PkgConfig::SDL INTERFACE IMPORTED)
target_compile_options(PkgConfig::SDL INTERFACE ${RUK_WEB_SDL_FLAGS})
# SDL_image decodes with stb_image, without a port.
target_link_options(PkgConfig::SDL INTERFACE ${RUK_WEB_SDL_FLAGS} -sSTB_IMAGE=1)

add_library(PkgConfig::GLEW INTERFACE IMPORTED)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(Threads::Threads INTERFACE IMPORTED)
if(RUK_GAME_THREAD)
  # Shared memory needs a cross-origin isolated page (COOP and COEP).
  # Every object is compiled for it, also the test framework's.
  add_compile_options(-pthread)
  # Memory grows with the meshes; that growth costs JavaScript's views of
  # shared memory a little, which emscripten warns of at every link.
  target_link_options(Threads::Threads INTERFACE -pthread -sPTHREAD_POOL_SIZE=4
    -Wno-pthreads-mem-growth)
endif()

file(GLOB RUK_LUA_SOURCES ${RUK_WEB_LUA_DIR}/src/*.c)
list(FILTER RUK_LUA_SOURCES EXCLUDE REGEX "/(lua|luac)\\.c$")
add_library(ruk_lua STATIC ${RUK_LUA_SOURCES})
target_include_directories(ruk_lua SYSTEM PUBLIC ${RUK_WEB_LUA_DIR}/src)
# Debian's packaging generates the header that names the library folder of
# C modules; a page loads none.
file(WRITE ${CMAKE_BINARY_DIR}/lua-include/lua5.2-deb-multiarch.h
  "#define DEB_HOST_MULTIARCH \"wasm32-emscripten\"\n")
target_include_directories(ruk_lua SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/lua-include)
target_compile_options(ruk_lua PRIVATE -w)
target_link_libraries(ruk_lua PUBLIC Threads::Threads)
add_library(PkgConfig::LUA ALIAS ruk_lua)

# The generated scanner includes FlexLexer.h, which lives among the host's
# headers; only that one is put on the path.
file(COPY /usr/include/FlexLexer.h DESTINATION ${CMAKE_BINARY_DIR}/host-include)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/host-include)

# The sound decoder's libraries, from Debian's source packages too:
# libogg, libvorbis (its decoder and vorbisfile) and libsamplerate, with
# the few configuration values their build systems would work out.
set(RUK_WEB_DEPS_DIR ${PROJECT_SOURCE_DIR}/build/web-deps CACHE PATH
  "Debian source packages of the web build (tools/web/setup.sh fetches them)")
set(OGG_DIR ${RUK_WEB_DEPS_DIR}/libogg)
set(VORBIS_DIR ${RUK_WEB_DEPS_DIR}/libvorbis)
set(SAMPLERATE_DIR ${RUK_WEB_DEPS_DIR}/libsamplerate)
foreach(dir ${OGG_DIR} ${VORBIS_DIR} ${SAMPLERATE_DIR})
  if(NOT EXISTS ${dir}/src AND NOT EXISTS ${dir}/lib)
    message(FATAL_ERROR "no source in ${dir}: run tools/web/setup.sh")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/ogg-include/ogg/config_types.h
  "#pragma once\n#include <stdint.h>\n"
  "typedef int16_t ogg_int16_t;\ntypedef uint16_t ogg_uint16_t;\n"
  "typedef int32_t ogg_int32_t;\ntypedef uint32_t ogg_uint32_t;\n"
  "typedef int64_t ogg_int64_t;\ntypedef uint64_t ogg_uint64_t;\n")
file(WRITE ${CMAKE_BINARY_DIR}/samplerate-include/config.h
  "#define PACKAGE \"libsamplerate\"\n#define VERSION \"0.2.2\"\n"
  "#define CPU_CLIPS_NEGATIVE 0\n#define CPU_CLIPS_POSITIVE 0\n"
  "#define CPU_IS_BIG_ENDIAN 0\n#define CPU_IS_LITTLE_ENDIAN 1\n"
  "#define HAVE_LRINT 1\n#define HAVE_LRINTF 1\n#define HAVE_STDBOOL_H 1\n"
  "#define HAVE_STDINT_H 1\n#define ENABLE_SINC_FAST_CONVERTER 1\n"
  "#define ENABLE_SINC_MEDIUM_CONVERTER 1\n#define ENABLE_SINC_BEST_CONVERTER 1\n"
  "#define SIZEOF_INT 4\n#define SIZEOF_LONG 4\n")
add_library(ruk_ogg STATIC ${OGG_DIR}/src/bitwise.c ${OGG_DIR}/src/framing.c)
target_include_directories(ruk_ogg SYSTEM PUBLIC ${OGG_DIR}/include ${CMAKE_BINARY_DIR}/ogg-include)
set(VORBIS_SOURCES mdct smallft block envelope window lsp lpc analysis synthesis psy info
  floor1 floor0 res0 mapping0 registry codebook sharedbook lookup bitrate vorbisfile)
list(TRANSFORM VORBIS_SOURCES PREPEND ${VORBIS_DIR}/lib/)
list(TRANSFORM VORBIS_SOURCES APPEND .c)
add_library(ruk_vorbis STATIC ${VORBIS_SOURCES})
target_include_directories(ruk_vorbis SYSTEM PUBLIC ${VORBIS_DIR}/include PRIVATE ${VORBIS_DIR}/lib)
target_link_libraries(ruk_vorbis PUBLIC ruk_ogg)
add_library(ruk_samplerate STATIC ${SAMPLERATE_DIR}/src/samplerate.c
  ${SAMPLERATE_DIR}/src/src_linear.c ${SAMPLERATE_DIR}/src/src_sinc.c ${SAMPLERATE_DIR}/src/src_zoh.c)
target_include_directories(ruk_samplerate SYSTEM PUBLIC ${SAMPLERATE_DIR}/include
  PRIVATE ${CMAKE_BINARY_DIR}/samplerate-include)
target_compile_definitions(ruk_samplerate PRIVATE HAVE_CONFIG_H)
foreach(lib ruk_ogg ruk_vorbis ruk_samplerate)
  target_compile_options(${lib} PRIVATE -w)
endforeach()
add_library(PkgConfig::SOUND INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SOUND INTERFACE ruk_vorbis ruk_samplerate)

# stb_image_write, header-only (libstb-dev), writes PNG without libpng.
add_library(PkgConfig::PNG INTERFACE IMPORTED)
target_include_directories(PkgConfig::PNG SYSTEM INTERFACE /usr/include/stb)
