#!/usr/bin/env bash
# Regenerates the demo's data files under demos/orvanis/data/: the glyph
# atlas, the scroll text and the music. The outputs are committed, so this
# only has to run again when one of the make-*.py tools changes. Needs the
# packages under "data tools" in tools/debian-packages-tools.txt
# (tools/setup.sh installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../demos/orvanis/data"
# Debian's interpreter, where python3-numpy and python3-pil install.
python=${PYTHON:-/usr/bin/python3}

mkdir -p "$data"
"$python" "$here/make-glyphs.py" --report "$data/glyphs.png"
"$python" "$here/make-scrolltext.py" --report "$data/scrolltext.png"
"$python" "$here/make-music.py" "$data/quenfra-melis.ogg"
"$python" "$here/make-example-data.py" "$here/../examples/data"
