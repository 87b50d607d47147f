// The procedural models: the five kitchen-tool towers and the seven foods with faces,
// in the toy look of a kitchen counter at war. Each is built under a given root object whose
// origin is on the ground at the model's feet, facing +z.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/model_builder.h"

namespace ps::models {

enum class Side { Player, Opponent };

inline constexpr std::string_view kTowerKinds[] = {"Axe", "Grill", "Plate", "Stick", "Wok"};
inline constexpr std::string_view kUnitKinds[] = {"Cheese",  "Cucumber", "Egg",   "Grape",
                                                  "Sausage", "Steak",    "Tomato"};

// The side colours: teal for the player, coral for the opponent.
glm::vec4 SideColor(Side side);

// False (and nothing built) for an unknown kind.
bool BuildTower(ModelBuilder& b, std::string_view kind, Side side);
bool BuildUnit(ModelBuilder& b, std::string_view kind, Side side);
void BuildCastle(ModelBuilder& b, Side side);

}  // namespace ps::models
