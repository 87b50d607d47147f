#!/usr/bin/env bash
# Fails on an #include that runs up the game's folder order (the README's layout section):
#   platform <- content <- match <- economy, combat, ai, menu, tutorial, services <- scenes <- main
# A folder may include its own level and below, never above. Usage:
#   tools/check_include_order.sh [SRC_DIR]      (default: src/ beside this script)
set -euo pipefail
src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}

# The level of a path under src/, or nothing for a path outside the game's folders.
level_of() {
  case "$1" in
    platform/*) echo 0 ;;
    content/*) echo 1 ;;
    match/*) echo 2 ;;
    economy/* | combat/* | ai/* | menu/* | tutorial/* | services/*) echo 3 ;;
    scenes/*) echo 4 ;;
    main/*) echo 5 ;;
  esac
}

faults=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  own=$(level_of "$rel")
  if [ -z "$own" ]; then
    echo "$rel: not in a folder of the order; add the folder to tools/check_include_order.sh" >&2
    faults=$((faults + 1))
    continue
  fi
  while IFS=: read -r line target; do
    theirs=$(level_of "$target")
    if [ -n "$theirs" ] && [ "$theirs" -gt "$own" ]; then
      echo "$rel:$line: includes \"$target\", which sits above ${rel%%/*}/ in the folder order" >&2
      faults=$((faults + 1))
    fi
  done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
                 s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
                 print FNR ":" s }' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$faults" -gt 0 ]; then
  echo "include order: $faults include(s) run up the folder order" >&2
  exit 1
fi
echo "include order: every include points down the folder order"
