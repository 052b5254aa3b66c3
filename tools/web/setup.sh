#!/usr/bin/env bash
# Sets up the web build: the native tool packages (flex, bison, CMake,
# Ninja), the web ones (tools/debian-packages-web.txt), and the sources of
# Lua 5.2, libogg, libvorbis and libsamplerate from Debian's source
# packages, unpacked into build/web-deps/ (leaving /etc/apt as it is).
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

# apt fetches the source packages into a scratch folder through a list and
# state of its own, dropped afterwards: the machine's apt sources stay as
# they are (most have no deb-src entry), no root is needed, and the
# versions are those of Debian 12's release whatever the machine's mirrors
# hold. A fetch cut short leaves only the scratch folder, made anew here.
work=$PWD/$deps/fetch
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d"
echo 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main' \
  >"$work/apt/sources.list"
apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  # As root, apt downloads as its user _apt, who may not reach this folder.
  -o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" update -qq
(cd "$work" && apt-get "${apt_private[@]}" source -qq "${packages[@]}" >/dev/null)
# Each source package's folder (name-version) under its short name.
for i in "${!packages[@]}"; do
  unpacked=("$work/${packages[$i]%0}"-[0-9]*/)
  rm -rf "${deps:?}/${folders[$i]}"
  mv "${unpacked[0]}" "$deps/${folders[$i]}"
done
rm -rf "$work"
echo "sources of ${packages[*]} in $deps"
