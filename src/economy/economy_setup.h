// What the economy adds to the battle: both sides' passive incomes on the scene's manager object,
// the player's balance and income labels, and the opponent's starting income from the level.
#pragma once

namespace ps {

struct BattleSettings;
class GameObject;
class LevelManager;
class Text;

struct EconomyViews {
    Text* balance = nullptr;
    Text* income = nullptr;
};

void AddPassiveIncomes(GameObject& managers, const BattleSettings& battle, LevelManager& levels,
                       const EconomyViews& views);

}  // namespace ps
