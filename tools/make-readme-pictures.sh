#!/usr/bin/env bash
# Redraws the README's pictures of the show with the capture tool (under
# Xvfb when there is no display): one frame of each phase as a 640 x 360
# crop of the middle at full resolution, where single glyphs can be read,
# one whole frame, and a moving preview of two seconds of the bounce, as
# docs/images/*.png and docs/images/preview.gif.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/test}
cmake --build "$build" --target orvanis-capture
out=docs/images
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The preview: every third frame from 20 s to 22 s (10 frames a second).
preview=()
for i in $(seq 0 19); do preview+=("$(awk -v i="$i" 'BEGIN { printf "%.6f", (600 + 3 * i) / 30 }')"); done

capture=("$build/demos/orvanis/capture/orvanis-capture" --out "$tmp")
for t in 8 20 35 45 52 63 100 "${preview[@]}"; do capture+=(--at "$t"); done
if [ -z "${DISPLAY:-}" ]; then
  capture=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "${capture[@]}")
fi
"${capture[@]}" 2>/dev/null

"${PYTHON:-/usr/bin/python3}" - "$tmp" "$out" <<'PY'
import glob
import sys
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
crop = (320, 180, 960, 540)
names = {8: "intro", 20: "bounce", 35: "sphere-grid", 45: "one-cog", 52: "cog-field",
         63: "torus-wall", 100: "last-cog"}
for t, name in names.items():
    image = Image.open(f"{src}/frame-{t:07.3f}.png").convert("RGB")
    image.crop(crop).save(f"{out}/{name}.png", optimize=True)
    if name == "last-cog":
        image.save(f"{out}/whole-frame.png", optimize=True)
frames = [Image.open(f"{src}/frame-{(600 + 3 * i) / 30:07.3f}.png").convert("RGB")
          .crop((400, 170, 880, 440)) for i in range(20)]
# The show draws with 16 colours and the glyphs' soft edges between them.
palette = frames[0].quantize(64, method=Image.Quantize.MEDIANCUT)
frames = [f.quantize(palette=palette, dither=Image.Dither.NONE) for f in frames]
frames[0].save(f"{out}/preview.gif", save_all=True, append_images=frames[1:], duration=100,
               loop=0, optimize=True)
PY
rm -f "$out"/intro.jpg "$out"/bounce.jpg "$out"/sphere-grid.jpg "$out"/one-cog.jpg \
  "$out"/cog-field.jpg "$out"/torus-wall.jpg "$out"/last-cog.jpg
echo "wrote $out/*.png and $out/preview.gif"
