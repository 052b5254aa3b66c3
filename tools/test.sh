#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# under a virtual X server when there is no display, and with SDL's dummy
# audio driver when there is no sound device.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -G Ninja -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test

if ! ls /dev/snd/pcm* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi
run=(ctest --test-dir build/test --output-on-failure -j "$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: a server that resets when its first client leaves refuses
  # the next connection for a moment.
  run=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "${run[@]}")
fi
"${run[@]}"

# The entity runtime's tests once more under ThreadSanitizer: the game and
# the main thread must share nothing unordered. Tile sets and samples are
# destroyed on the game thread, so theirs run there too.
cmake -G Ninja -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUK_SANITIZE=thread \
  -DRUK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/tsan --target entity_test ticker_test dict_test tileset_test sample_test
run=(ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" --no-tests=error
  -R '^(Entity|Ticker|Dict|TileSet|Sample)')
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "${run[@]}")
fi
"${run[@]}"
