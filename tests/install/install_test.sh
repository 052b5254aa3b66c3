#!/usr/bin/env bash
# Installs the engine from a build tree into a scratch prefix, then builds
# one example out of tree against it twice, with CMake (find_package) and
# with pkg-config, and runs both for a few frames when there is a display.
#   install_test.sh BUILD_DIR EXAMPLE.cpp
set -euo pipefail
build=$1
example=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d /tmp/ruk_install_XXXXXX)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
test -f "$prefix/include/ruk/application.h"
test -f "$prefix/include/ruk/ruk/base/array.h"
# Nothing of the build or source tree may leak into the package.
if grep -rl "$(cd "$build" && pwd)\|$(cd "$here/../.." && pwd)" "$prefix/lib/cmake" "$prefix/lib/pkgconfig" 2>/dev/null; then
  echo "the package names the build or source tree" >&2
  exit 1
fi

echo "--- every installed header compiles on its own"
cflags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags ruk)
(cd "$prefix/include/ruk" && find . -name '*.h' | sed 's|^\./||') |
  xargs -P 4 -I{} sh -c 'printf "#include \"%s\"\n" "$1" |
    c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -x c++ - $2 ||
    { echo "$1 does not compile on its own" >&2; exit 255; }' sh {} "$cflags"

echo "--- CMake: find_package(ruk)"
cmake -G Ninja -S "$here" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPROGRAM_SOURCE="$example" -DCMAKE_BUILD_TYPE=Release > "$scratch/configure.log" ||
  { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/cmake"

echo "--- pkg-config ruk"
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs ruk)
echo "$flags"
c++ -std=c++17 -Wall -Wextra -Werror -O1 -o "$scratch/program-pc" "$example" $flags

if [ -n "${DISPLAY:-}" ]; then
  for program in "$scratch/cmake/program" "$scratch/program-pc"; do
    (cd "$scratch" && SDL_AUDIODRIVER=dummy "$program" --frames 3 --png "$program.png")
    test -s "$program.png"
  done
fi
echo "--- installed and built"
