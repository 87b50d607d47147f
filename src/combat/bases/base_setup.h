// What the bases add to the battle scene: the behaviour of both base objects the field made
// (their tagged colliders, start health, castle flash and the match's end when one falls) and
// the chief figure on each wall.
#pragma once

#include "match/match_setup.h"

namespace ps {

struct Content;
class ChiefOnWallController;
class EnemyBase;
class PlayerBase;
class Scene;

struct BattleBaseBehaviour {
    PlayerBase* player = nullptr;
    EnemyBase* enemy = nullptr;
    ChiefOnWallController* playerChief = nullptr;
    ChiefOnWallController* enemyChief = nullptr;
};

BattleBaseBehaviour AddBases(Scene& scene, const Content& content, const BattleBases& bases);

}  // namespace ps
