// The unit templates of every food and side ("unit.egg", "enemy_unit.egg", ...), built once per
// run into the template store from the card records and the procedural models: the navigation
// agent, the body collider and kinematic body that touch the opposing base, the health, the
// animator on the shared state machine, the hit-flash tint and, for the player's, the card icon.
#pragma once

namespace ps {

struct Content;
class Engine;

void AddUnitTemplates(Engine& engine, Content& content);

}  // namespace ps
