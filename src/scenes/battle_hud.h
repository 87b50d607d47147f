// The battle's screens: the HUD (the opponent's strip, the countdown, the VS banner and the
// player's strip with the base health showers), the two result screens, and the layer of
// floating numbers.
#pragma once

#include "combat/magic/magic_setup.h"
#include "combat/towers/player_building.h"
#include "combat/units/player_units.h"
#include "economy/economy_setup.h"
#include "match/match_setup.h"
#include "scenes/ui_builder.h"

namespace ps {

class GameLoopManager;
class SceneManager;

struct BattleHud {
    BattleMatchViews match;
    EconomyViews economy;
    TowerHandViews towers;
    UnitHandViews units;
    MagicCardViews magic;
};

// Fills `hud.match` but for the result screens, `hud.economy` and the faces of the tower, unit
// and magic cards.
BattleHud AddBattleHud(UiBuilder& ui, const BattleBases& bases);
// The ways out of a result screen.
struct ResultButtons {
    Button* menu[2];
    Button* again[2];
};

// Adds both result screens into `views`.
ResultButtons AddResultScreens(UiBuilder& ui, BattleMatchViews& views);
void BindResultButtons(const ResultButtons& buttons, GameLoopManager& loop);
void AddFloatingTextLayer(UiBuilder& ui);
// A health bar on every opponent tower and unit template that has none yet (the templates outlive
// the scene).
void AddOpponentHealthBars(SceneManager& scenes);

}  // namespace ps
