// The cards' icons, drawn from the 3-D models into the sprite atlas once per run: the battle's
// hand and the menu's collection and deck show the same sprites. Not for the characters shown in
// 3-D (the menu's stands, the field), which are models of their own.
#pragma once

#include <string_view>

#include "content/enums.h"
#include "platform/render/sprite_atlas.h"

namespace ps {

struct Content;
class Engine;

namespace models {

// Draws the icon of every tower, unit and magic card whose icon is not in the atlas yet, each from
// its player-side model; headless, a disc in the player's colour stands in. Needs the engine's
// render system; without one it does nothing.
void AddCardIcons(Engine& engine, const Content& content);

// The icon sprite of a tower or unit kind by the card's icon name, drawn now if missing; -1 when
// the kind has no model or the atlas is full.
SpriteId AddTowerIcon(Engine& engine, std::string_view icon, std::string_view kind);
SpriteId AddUnitIcon(Engine& engine, std::string_view icon, std::string_view kind);
// A magic card's icon: a small emblem of what its type does.
SpriteId AddMagicIcon(Engine& engine, std::string_view icon, MagicType type);

}  // namespace models
}  // namespace ps
