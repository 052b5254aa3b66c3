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

# stb_image_write, header-only (libstb-dev), writes PNG without libpng.
add_library(PkgConfig::PNG INTERFACE IMPORTED)
target_include_directories(PkgConfig::PNG SYSTEM INTERFACE /usr/include/stb)
