#!/usr/bin/env bash
# Sets up the web build: the native tool packages (flex, bison, CMake,
# Ninja), the web ones (tools/debian-packages-web.txt), and Lua 5.2's
# source from Debian's source package, unpacked into build/web-deps/lua.
# Emscripten's own ports need the network at build time, so none is used.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh debian-packages.txt debian-packages-web.txt

deps=build/web-deps
[ -f "$deps/lua/src/lua.h" ] && exit 0

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

mkdir -p "$deps"
fetch() { (cd "$deps" && rm -rf lua5.2-* && apt-get source -qq lua5.2 >/dev/null); }
if ! fetch 2>/dev/null; then
  # Source packages need a deb-src line beside the binary ones.
  # Same archive and key as Debian's own entry, so apt sees no conflict.
  echo "adding a deb-src entry for Debian 12 (/etc/apt/sources.list.d/ruk-deb-src.sources)"
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    as_root tee /etc/apt/sources.list.d/ruk-deb-src.sources >/dev/null
  as_root apt-get update -qq
  fetch
fi
rm -rf "$deps/lua"
mv "$deps"/lua5.2-*/ "$deps/lua"
echo "Lua source in $deps/lua"
