#!/bin/sh
# The mesh booleans against manifold-3d (WebAssembly, in node) on the same
# triangles, in one run: both times and their ratio per case. The peer is
# installed with npm into the build directory, for this benchmark only.
#
#     bench/csg_peer.sh [build directory, default build/release]
set -e
for tool in node npm; do
    if ! command -v "$tool" >/dev/null; then
        echo "csg_peer.sh: needs $tool (apt-get install nodejs npm)" >&2
        exit 1
    fi
done
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
ninja -C "$build" csg_peer_compare
peer=$build/csg-peer
if [ ! -f "$peer/node_modules/manifold-3d/manifold.js" ]; then
    mkdir -p "$peer"
    npm install --prefix "$peer" --no-audit --no-fund --no-save manifold-3d@3.5.4
fi
"$build/bench/csg_peer_compare" "$peer/node_modules/manifold-3d/manifold.js" "$build"
