#!/usr/bin/env bash
# Fails when a C or C++ file of the repository differs from what clang-format
# makes of it (.clang-format at the top). With --fix, formats them in place.
# Generated code (flex and bison output) lives in build trees and is not seen.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.c' '*.cc')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ].*: (error|warning):' "$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "run tools/check-format.sh --fix" >&2
  exit 1
fi
