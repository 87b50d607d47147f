// The battle's 3-D field: the main camera, both bases, the arena variants with their walkable
// ground, and the field's look where there is a renderer.
#pragma once

#include "match/match_setup.h"

namespace ps {

struct Content;
class Scene;

BattleBases AddBattleField(Scene& scene, const Content& content);

}  // namespace ps
