#!/usr/bin/env bash
# The web build's tests: the unit tests of arrays, strings, math and
# EasyMesh as wasm under node (built in the threaded variant,
# build/web-threads, since some start threads of their own), then the page
# in headless Chromium against the native build's capture tool
# (tools/web/browser-test.js). Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/setup.sh
# The unit tests' framework and the native capture tool's packages.
tools/setup.sh --all
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${JOBS:-$(nproc)}

cmake -G Ninja -S . -B build/web-threads -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-toolchain.cmake \
  -DCMAKE_BUILD_TYPE=Release -DRUK_GAME_THREAD=ON -DRUK_BUILD_TESTS=ON >/dev/null
cmake --build build/web-threads -j "$jobs"
ctest --test-dir build/web-threads --output-on-failure -j "$jobs" --no-tests=error

# The page, default variant.
cmake -G Ninja -S . -B build/web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-toolchain.cmake \
  -DCMAKE_BUILD_TYPE=Release -DRUK_BUILD_TESTS=OFF >/dev/null
cmake --build build/web -j "$jobs" --target orvanis-web easymesh-playground

# The native frames to compare with.
cmake -G Ninja -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs" --target orvanis-capture
node tools/web/browser-test.js --native build/test/demos/orvanis/capture/orvanis-capture "$@"
