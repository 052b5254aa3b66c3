#!/usr/bin/env bash
# Regenerates the pictures of docs/easymesh.md: every docs/easymesh/NAME.mesh
# is rendered by easymesh-preview into docs/easymesh/NAME.png, with the extra
# options of NAME.args when there is one. Runs under a virtual X server when
# there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${RUK_PICTURES_BUILT:-}" ]; then
  tools/setup.sh
  cmake -G Ninja -S . -B build/docs -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUK_BUILD_TESTS=OFF -DRUK_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build/docs --target easymesh-preview
  export RUK_PICTURES_BUILT=1
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$0" "$@"
  fi
fi

tool=build/docs/tools/easymesh-preview/easymesh-preview
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for mesh in docs/easymesh/*.mesh; do
  name="${mesh%.mesh}"
  args=(--size 160x160 --supersample 3)
  if [ -f "$name.args" ]; then
    read -r -a extra < "$name.args"
    args+=("${extra[@]}")
  fi
  if ! "$tool" "${args[@]}" -f "$mesh" -o "$name.png" >"$log" 2>&1; then
    cat "$log" >&2
    echo "make-easymesh-pictures: $mesh failed" >&2
    exit 1
  fi
  echo "$name.png"
done
