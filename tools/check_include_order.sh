#!/usr/bin/env bash
# Fails on an #include that runs up the game's folder order (the README's layout section):
#   platform <- content <- match <- economy, combat/*, ai, menu, tutorial, services <- harness
#     <- scenes <- main
# A folder may include its own level and below, never above. Inside the middle level the
# folders are ordered too, and an include sideways against that order fails as well:
#   combat/bases <- combat/towers <- combat/units <- combat/magic <- ai
#   economy <- combat/units, combat/magic (and ai)
#   combat/*, economy, menu <- tutorial (it reads the field, the hand and the menu's cards; they
#   reach it through the faces in match/ and menu/)
# combat/health and services stand beside the rest: none of the others includes them, nor they
# any of the others. Usage:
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
    harness/*) echo 4 ;;
    scenes/*) echo 5 ;;
    main/*) echo 6 ;;
  esac
}

# The folder of a path in the middle level: combat/<part> or the top folder.
folder_of() {
  case "$1" in
    combat/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "${1%%/*}" ;;
  esac
}

# The middle-level folders a middle-level folder may include, besides itself.
below_in_middle() {
  case "$1" in
    combat/towers) echo "combat/bases" ;;
    combat/units) echo "combat/bases combat/towers economy" ;;
    combat/magic) echo "combat/bases combat/towers combat/units economy" ;;
    ai) echo "combat/bases combat/towers combat/units combat/magic economy" ;;
    tutorial) echo "combat/bases combat/towers combat/units combat/magic economy menu" ;;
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
  ownFolder=$(folder_of "$rel")
  allowed=" $ownFolder $(below_in_middle "$ownFolder") "
  while IFS=: read -r line target; do
    theirs=$(level_of "$target")
    [ -n "$theirs" ] || continue
    if [ "$theirs" -gt "$own" ]; then
      echo "$rel:$line: includes \"$target\", which sits above ${rel%%/*}/ in the folder order" >&2
      faults=$((faults + 1))
    elif [ "$own" -eq 3 ] && [ "$theirs" -eq 3 ]; then
      theirFolder=$(folder_of "$target")
      if [[ "$allowed" != *" $theirFolder "* ]]; then
        echo "$rel:$line: includes \"$target\", which is not below $ownFolder/ in the middle level's order" >&2
        faults=$((faults + 1))
      fi
    fi
  done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
                 s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
                 print FNR ":" s }' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$faults" -gt 0 ]; then
  echo "include order: $faults include(s) against the folder order" >&2
  exit 1
fi
echo "include order: every include points down the folder order"
