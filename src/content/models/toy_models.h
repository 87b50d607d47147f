// The procedural models: the five kitchen-tool towers and the seven foods with faces,
// in the toy look of a kitchen counter at war. Each is built under a given root object whose
// origin is on the ground at the model's feet, facing +z.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "content/side.h"
#include "platform/render/model_builder.h"

namespace ps::models {

using ::ps::Side;

inline constexpr std::string_view kTowerKinds[] = {"Axe", "Grill", "Plate", "Stick", "Wok"};
inline constexpr std::string_view kUnitKinds[] = {"Cheese",  "Cucumber", "Egg",   "Grape",
                                                  "Sausage", "Steak",    "Tomato"};

// The side colours: teal for the player, coral for the opponent.
glm::vec4 SideColor(Side side);

// Towers have three looks, each grander than the last: stage 1 as placed, 2 and 3 once merged
// up to the card's LevelToChangeVisualFirst and LevelToChangeVisualSecond.
inline constexpr int kTowerStages = 3;

// The visual stage (1..3) of a tower at `mergeLevel`.
int TowerStageFor(int mergeLevel, int levelFirst, int levelSecond);

// False (and nothing built) for an unknown kind or a stage outside 1..kTowerStages.
bool BuildTower(ModelBuilder& b, std::string_view kind, Side side, int stage = 1);
bool BuildUnit(ModelBuilder& b, std::string_view kind, Side side);
void BuildCastle(ModelBuilder& b, Side side);

}  // namespace ps::models
