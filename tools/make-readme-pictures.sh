#!/usr/bin/env bash
# Redraws the README's pictures of the show, one frame of each phase, with
# the capture tool (under Xvfb when there is no display), at half size.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/test}
cmake --build "$build" --target orvanis-capture
out=docs/images
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

capture=("$build/demos/orvanis/capture/orvanis-capture" --out "$tmp")
for t in 8 20 35 45 52 63 100; do capture+=(--at "$t"); done
if [ -z "${DISPLAY:-}" ]; then
  capture=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "${capture[@]}")
fi
"${capture[@]}" 2>/dev/null

"${PYTHON:-/usr/bin/python3}" - "$tmp" "$out" <<'PY'
import sys
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
names = {8: "intro", 20: "bounce", 35: "sphere-grid", 45: "one-cog", 52: "cog-field",
         63: "torus-wall", 100: "last-cog"}
for t, name in names.items():
    image = Image.open(f"{src}/frame-{t:07.3f}.png").convert("RGB")
    image.resize((640, 360), Image.LANCZOS).save(f"{out}/{name}.jpg", quality=85, optimize=True)
PY
echo "wrote $out/*.jpg"
