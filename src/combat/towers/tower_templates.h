// The tower templates of every kind and side ("tower.axe", "enemy_tower.axe", ...), built once
// per run into the template store from the card records and the procedural models: the body
// collider (the tap target), the range trigger, the footprint cut out of the walkable surface,
// the three visual stages and, on the player's side, the merge highlight and the level label.
#pragma once

namespace ps {

struct Content;
class Engine;

// Builds each template that is not built yet.
void AddTowerTemplates(Engine& engine, Content& content);

}  // namespace ps
