#!/usr/bin/env bash
# The include-order check on small trees: it passes a tree whose includes point down the order,
# and fails, naming file and line, on one that runs up it, sideways against the middle level's
# order, or sits outside the order.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/check_include_order.sh"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

# expect NAME WANT_RC WANT_TEXT: runs the check over $root/NAME/src.
expect() {
  local out rc
  out=$("$check" "$root/$1/src" 2>&1)
  rc=$?
  if [ "$rc" -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL $1: exit $rc (want $2), output:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

# file TREE PATH [INCLUDE...]: a source file holding the given includes.
file() {
  local tree=$1 path=$2
  shift 2
  mkdir -p "$(dirname "$root/$tree/src/$path")"
  : >"$root/$tree/src/$path"
  for include in "$@"; do
    echo "#include \"$include\"" >>"$root/$tree/src/$path"
  done
}

file down scenes/battle_scene.cpp match/game_loop_manager.h economy/x.h platform/core/engine.h
file down match/game_loop_manager.h content/records.h platform/core/engine.h
file down combat/towers/tower.cpp combat/bases/bases.h combat/towers/grid_cell.h match/health.h
file down combat/units/unit.cpp combat/towers/tower.h economy/x.h combat/bases/bases.h
file down ai/bot.cpp combat/magic/magic_cards.h combat/units/unit.h economy/x.h
file down harness/autoplay.cpp ai/bot.h combat/towers/tower.h match/health.h
file down scenes/battle_scene.cpp harness/autoplay.h
file down main/main.cpp scenes/game_scenes.h
expect down 0 "every include points down"

file up match/level_manager.cpp platform/core/engine.h economy/passive_income_manager.h
expect up 1 'match/level_manager.cpp:2: includes "economy/passive_income_manager.h"'

# Sideways in the middle level, against its order: a tower that knows units, the economy that
# knows magic, a peer that stands beside the rest.
file towers_units combat/towers/tower.cpp combat/bases/bases.h combat/units/unit.h
expect towers_units 1 'combat/towers/tower.cpp:2: includes "combat/units/unit.h", which is not below combat/towers/'
file economy_magic economy/income.cpp combat/magic/magic_cards.h
expect economy_magic 1 'economy/income.cpp:1: includes "combat/magic/magic_cards.h", which is not below economy/'
file menu_units menu/deck.cpp combat/units/unit.h
expect menu_units 1 'menu/deck.cpp:1: includes "combat/units/unit.h"'

# The harness sits between the subsystems and the scenes.
file harness_up harness/autoplay.cpp scenes/battle_layout.h
expect harness_up 1 'harness/autoplay.cpp:1: includes "scenes/battle_layout.h", which sits above harness/'

# Spacing inside the directive does not hide it.
mkdir -p "$root/engine_up/src/platform/core"
printf '// banner\n  #  include "content/records.h"  // why\n' >"$root/engine_up/src/platform/core/engine.cpp"
expect engine_up 1 'platform/core/engine.cpp:2: includes "content/records.h"'


file outside gui/panel.cpp platform/core/engine.h
expect outside 1 "gui/panel.cpp: not in a folder of the order"

# The project's own tree keeps the order.
out=$("$check" 2>&1) || {
  echo "FAIL the project's src/:"
  echo "$out"
  failures=$((failures + 1))
}

exit $((failures > 0))
