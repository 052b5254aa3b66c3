#!/usr/bin/env bash
# Installs what is missing, builds the demo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -G Ninja -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
  -DRUK_BUILD_TESTS=OFF -DRUK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target orvanis
exec build/release/demos/orvanis/orvanis "$@"
