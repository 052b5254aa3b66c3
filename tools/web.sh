#!/usr/bin/env bash
# Builds the show as a web page into build/web/site and serves it on
# http://127.0.0.1:8030/ (Ctrl-C ends). Installs what the web build needs
# first (tools/web/setup.sh). Options go to the server (--port N).
#   tools/web.sh             the default page: game ticks inline, any static host
#   tools/web.sh --threads   the threaded variant (build/web-threads), served
#                            with the COOP and COEP headers it needs
set -euo pipefail
cd "$(dirname "$0")/.."
tools/web/setup.sh
# Emscripten's tools look for their node modules among Debian's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

dir=build/web
options=(-DRUK_BUILD_TESTS=OFF)
serve=()
for arg in "$@"; do
  if [ "$arg" = --threads ]; then
    dir=build/web-threads
    options=(-DRUK_GAME_THREAD=ON -DRUK_BUILD_TESTS=OFF)
    serve=(--isolated "${serve[@]}")
  else
    serve+=("$arg")
  fi
done
cmake -G Ninja -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-toolchain.cmake \
  -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target orvanis-web easymesh-playground
exec node tools/web/serve.js "${serve[@]}" "$dir/site"
