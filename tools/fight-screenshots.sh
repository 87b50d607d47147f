#!/usr/bin/env bash
# Fight screenshots: tools/fight-screenshots.sh [GAME]. Remakes docs/fight-{axe,plate,stick,wok,
# grill}.png, each of a battle whose tower deck is that one kind (--towers), and
# docs/magic-cast-burst.png, of a mirror match where both sides' casts show on what they changed.
# Needs a display (DISPLAY set, e.g. Xvfb). GAME defaults to the release build's game.
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/pantry-siege}"
[ -x "$game" ] || { echo "fight-screenshots: no game at $game (build the release preset first)"; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "fight-screenshots: needs a display (DISPLAY)"; exit 2; }
work=$(mktemp -d /tmp/ps-fight-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One tower in the middle row, then a handful of the opponent's foods walking into its range.
cat > "$work/fight.txt" <<'SCRIPT'
30 tap-ui TowerCard1
45 tap-object PlayerCell6
60 send Egg
75 send Grape
80 send Grape
90 send Cheese
100 send Tomato
110 send Grape
SCRIPT
# The Wok splashes from level 3: two more cards merged into it first.
cat > "$work/wok.txt" <<'SCRIPT'
30 tap-ui TowerCard1
45 tap-object PlayerCell6
1000 tap-ui TowerCard1
1015 tap-object PlayerCell6
2300 tap-ui TowerCard1
2315 tap-object PlayerCell6
3000 send Egg
3015 send Grape
3020 send Grape
3030 send Cheese
3040 send Tomato
3050 send Grape
SCRIPT

# shot KIND SCRIPT TICK: the frame after TICK of a fresh save past the tutorials, seed 7.
shot() {
  local kind=$1 script=$2 tick=$3 data="$work/$1"
  local png="docs/fight-$(echo "$kind" | tr 'A-Z' 'a-z').png"
  "$game" --data-dir "$data" --tutorials done --towers "$kind" --scene TestGameplay --seed 7 \
    --script "$work/$script" --screenshot "$tick:$png" --ticks $((tick + 1))
  echo "$png"
}
shot Axe fight.txt 322
shot Plate fight.txt 266
shot Stick fight.txt 204
shot Grill fight.txt 320
shot Wok wok.txt 3190

# Mirror play at level 10, seed 12: the player's Chef's Special (tick 4470) still flares on its
# tower cards when the opponent's Protein Boost (tick 4505) bursts on its chief.
"$game" --data-dir "$work/magic" --tutorials done --scene TestGameplay --autoplay mirror \
  --level 10 --seed 12 --screenshot 4512:docs/magic-cast-burst.png --ticks 4513
echo docs/magic-cast-burst.png
