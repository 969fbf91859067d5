#!/usr/bin/env bash
# Formats the tracked C++ files with the tree's .clang-format:
#
#   scripts/format.sh                 formats every tracked .h and .cpp in place
#   scripts/format.sh FILE...         formats those files
#   scripts/format.sh --check [FILE...]
#                                     changes nothing; names each file that
#                                     formatting would change and exits 1 if any
#
# Needs clang-format 14 (other versions lay out some code differently, so the
# tree would flip between them); scripts/ensure-deps.sh installs it.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

formatter=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null &&
     [[ $("$candidate" --version) =~ version\ 14\. ]]; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "format.sh: clang-format 14 is missing; scripts/ensure-deps.sh installs it" >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -d '' files < <(git ls-files -z -- '*.h' '*.cpp')
fi
[ ${#files[@]} -gt 0 ] || exit 0

if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "${JOBS:-6}" "$formatter" -i --style=file
  exit 0
fi

unformatted=0
for file in "${files[@]}"; do
  if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
    echo "$file"
    unformatted=1
  fi
done
if [ "$unformatted" -eq 1 ]; then
  echo "format.sh: the files above are not formatted; scripts/format.sh formats them" >&2
  exit 1
fi
