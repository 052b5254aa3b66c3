#!/usr/bin/env bash
# Redraws the examples' screenshots in docs/examples/: each example run for
# the frames its test runs, on the fixed clock (under Xvfb when there is no
# display), its last frame written as NAME.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/test}
cmake --build "$build" --target $(cd examples && ls [0-9][0-9]_*.cpp | sed 's/\.cpp$//; s/^/example_/')
out=docs/examples
mkdir -p "$out"

# The frame each picture shows.
declare -A frames=([01_entity_window]=30 [02_lit_mesh]=10 [03_tiles_2d]=10
  [04_sample_on_key]=5 [05_input]=5 [06_startup_script]=3
  [07_framebuffer_effect]=10 [08_csg_model]=5)
run=()
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset")
fi
for source in examples/[0-9][0-9]_*.cpp; do
  name=$(basename "$source" .cpp)
  SDL_AUDIODRIVER=dummy "${run[@]}" "$build/examples/$name" \
    --frames "${frames[$name]:-10}" --png "$out/$name.png" 2>/dev/null
  echo "wrote $out/$name.png"
done
