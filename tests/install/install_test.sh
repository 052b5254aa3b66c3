#!/usr/bin/env bash
# Installs the engine from a build tree into a scratch prefix, checks that
# every installed header compiles on its own, then builds examples out of
# tree against it twice, with CMake (find_package) and with pkg-config, and
# runs each for a few frames when there is a display.
#   install_test.sh BUILD_DIR EXAMPLE.cpp...
set -euo pipefail
build=$1
shift
# Absolute paths: the builds below run in other directories.
examples=()
for example in "$@"; do
  examples+=("$(cd "$(dirname "$example")" && pwd)/$(basename "$example")")
done
set -- "${examples[@]}"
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
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"

echo "--- every installed header compiles on its own"
cflags=$(pkg-config --cflags ruk)
(cd "$prefix/include/ruk" && find . -name '*.h' | sed 's|^\./||') |
  xargs -P 4 -I{} sh -c 'printf "#include \"%s\"\n" "$1" |
    c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -x c++ - $2 ||
    { echo "$1 does not compile on its own" >&2; exit 255; }' sh {} "$cflags"

echo "--- CMake: find_package(ruk)"
cmake -G Ninja -S "$here" -B "$scratch/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPROGRAM_SOURCES="$(IFS=';'; echo "$*")" -DCMAKE_BUILD_TYPE=Release > "$scratch/configure.log" ||
  { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/cmake"

echo "--- pkg-config ruk"
pkg-config --cflags --libs ruk
mkdir -p "$scratch/pc"
for example in "$@"; do
  c++ -std=c++17 -Wall -Wextra -Werror -O1 -o "$scratch/pc/$(basename "$example" .cpp)" \
    "$example" $(pkg-config --cflags --libs ruk)
done

if [ -n "${DISPLAY:-}" ]; then
  for example in "$@"; do
    name=$(basename "$example" .cpp)
    for program in "$scratch/cmake/$name" "$scratch/pc/$name"; do
      (cd "$scratch" && SDL_AUDIODRIVER=dummy "$program" --frames 3 --png "$program.png")
      test -s "$program.png"
    done
  done
fi
echo "--- installed and built"
