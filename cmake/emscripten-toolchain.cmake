# Toolchain for the web build with Debian 12's emscripten package (3.1.6):
#   cmake -G Ninja -S . -B build/web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-toolchain.cmake
# tools/web.sh does this, see docs/web.md. The libraries come from
# emscripten itself (SDL 1.2, SDL_image and SDL_mixer in JavaScript, the
# GLEW stub, WebGL 2) and from Debian's Lua source package; no emscripten
# port is used, since ports are fetched from the network.
set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten CACHE PATH "Debian's emscripten")
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# The defaults of the web build: game ticks inline (a page that needs no
# special headers; -DRUK_GAME_THREAD=ON for the threaded variant), no
# benchmarks.
set(RUK_GAME_THREAD OFF CACHE BOOL "Run game ticks on a thread of their own")
set(RUK_BUILD_BENCHMARKS OFF CACHE BOOL "Build the benchmarks")
