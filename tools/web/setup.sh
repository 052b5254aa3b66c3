#!/usr/bin/env bash
# Sets up the web build: the native tool packages (flex, bison, CMake,
# Ninja), the web ones (tools/debian-packages-web.txt), and the sources of
# Lua 5.2, libogg, libvorbis and libsamplerate from Debian's source
# packages, unpacked into build/web-deps/.
# Emscripten's own ports need the network at build time, so none is used.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The browser and Emscripten come with the packages apt recommends for them.
tools/setup.sh --recommends debian-packages.txt debian-packages-web.txt

deps=build/web-deps
# Lua, and the sound decoder's libraries (audio/), by their source packages.
packages=(lua5.2 libogg libvorbis libsamplerate0)
folders=(lua libogg libvorbis libsamplerate)
fetched() { for f in "${folders[@]}"; do [ -d "$deps/$f" ] || return 1; done; }
fetched && exit 0

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

mkdir -p "$deps"
# Unpacks each source package's folder (name-version) under its short name.
fetch() {
  (cd "$deps" && apt-get source -qq "${packages[@]}" >/dev/null) || return 1
  for i in "${!packages[@]}"; do
    local unpacked
    unpacked=$(ls -d "$deps/${packages[$i]%0}"-[0-9]*/ 2>/dev/null | head -1)
    [ -n "$unpacked" ] || return 1
    rm -rf "$deps/${folders[$i]}"
    mv "$unpacked" "$deps/${folders[$i]}"
  done
}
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
echo "sources of ${packages[*]} in $deps"
