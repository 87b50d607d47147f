#!/usr/bin/env bash
# Win rates of the mirror bot: tools/winrates.sh [SEEDS] [GAME] [FIRST]. Plays SEEDS headless
# matches per level from seed FIRST (default 1) with --autoplay mirror (the player's hand on the
# opponent's decision rules) and prints a Markdown table of wins per level, as content/README.md
# keeps it. Four matches run at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-20}"
game="${2:-build/release/pantry-siege}"
first="${3:-1}"
[ -x "$game" ] || { echo "winrates: no game at $game (build the release preset first)"; exit 2; }
levels=$(python3 -c 'import json; print(len(json.load(open("content/levels.json"))["Levels"]))')
work=$(mktemp -d /tmp/ps-winrates-XXXXXX)
trap 'rm -rf "$work"' EXIT

play() {  # level seed
  local dir="$work/l$1-s$2"
  "$3" --headless --autoplay mirror --tutorials done --scene TestGameplay --level "$1" --seed "$2" \
    --ticks 11000 --data-dir "$dir" --trace "$dir.jsonl" >/dev/null 2>&1 || echo "failed" >"$dir.failed"
  grep -o '"result":"[a-z]*"' "$dir.jsonl" >"$dir.result" || true
  rm -rf "$dir"
}
export -f play
export work
for level in $(seq 1 "$levels"); do
  for seed in $(seq "$first" $((first + seeds - 1))); do echo "$level $seed"; done
done | xargs -P 4 -n 2 bash -c 'play "$0" "$1" "'"$game"'"'

if ls "$work"/*.failed >/dev/null 2>&1; then
  echo "winrates: $(ls "$work"/*.failed | wc -l) matches failed to run"
  exit 1
fi
echo "| level | wins | matches | win rate |"
echo "|---:|---:|---:|---:|"
for level in $(seq 1 "$levels"); do
  wins=$(cat "$work"/l"$level"-s*.result | grep -c '"win"' || true)
  echo "| $level | $wins | $seeds | $(( 100 * wins / seeds )) % |"
done
