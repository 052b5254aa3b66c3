#!/usr/bin/env bash
# Installs whichever packages of tools/debian-packages.txt are missing:
# with apt-get when root, through sudo otherwise; when neither can, prints
# the command to run and fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

missing=()
while read -r package; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/debian-packages.txt" | grep -v '^$')

[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
install=(apt-get install -y "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq && "${install[@]}" && exit 0
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive "${install[@]}" && exit 0
fi
echo "cannot install the missing packages; run this as root, then try again:" >&2
echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
exit 1
