#!/usr/bin/env bash
# Installs whichever packages of the given lists are missing (file names
# under tools/, e.g. debian-packages.txt alone for building and running the
# show; by default, or with --all, every list: tests and tools included):
# with apt-get when root, through sudo otherwise; when neither can, prints
# the command to run and fails. Only the listed packages and what they
# depend on are installed; --recommends adds what apt recommends with them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=()
recommends=--no-install-recommends
for arg in "$@"; do
  case "$arg" in
    --all) lists+=(debian-packages.txt debian-packages-tests.txt debian-packages-tools.txt) ;;
    --recommends) recommends=--install-recommends ;;
    *) lists+=("$arg") ;;
  esac
done
[ ${#lists[@]} -eq 0 ] && lists=(debian-packages.txt debian-packages-tests.txt debian-packages-tools.txt)

missing=()
while read -r package; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done < <(for list in "${lists[@]}"; do sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/$list"; done |
         grep -v '^$' | awk '!seen[$0]++')

[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
install=(apt-get install -y "$recommends" "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq && "${install[@]}" && exit 0
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive "${install[@]}" && exit 0
fi
echo "cannot install the missing packages; run this as root, then try again:" >&2
echo "  apt-get update && apt-get install -y $recommends ${missing[*]}" >&2
exit 1
