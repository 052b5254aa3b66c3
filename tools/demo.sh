#!/usr/bin/env bash
# Installs what building and running the show needs, builds the demo, the
# capture tool and the mesh preview into build/release, and starts the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh debian-packages.txt
cmake -G Ninja -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
  -DRUK_BUILD_TESTS=OFF -DRUK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target orvanis orvanis-capture easymesh-preview
exec build/release/demos/orvanis/orvanis "$@"
