// The battle's 3-D field: the main camera, both bases, the arena variants with their walkable
// ground, and the field's look where there is a renderer.
#pragma once

#include "match/match_setup.h"

namespace ps {

struct Content;
class LevelVisualChanger;
class Scene;

struct BattleField {
    BattleBases bases;
    LevelVisualChanger* arena = nullptr;  // the arena variants and their walkable grounds
};

BattleField AddBattleField(Scene& scene, const Content& content);

}  // namespace ps
