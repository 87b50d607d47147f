// What the towers add to the battle scene: the build cells of both sides, the tower templates,
// the player's building and merge managers, and the behaviour of the tower cards whose faces the
// HUD builder made. Cells are named for scripts and tests: PlayerCell1 … PlayerCell12 row by row
// from the player's base, left to right on screen (world +x); EnemyCell1 … likewise from the
// opponent's base.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ps {

class BuildingManager;
class Button;
struct Content;
class GameObject;
class Image;
class LevelVisualChanger;
class MergeManager;
class Scene;
class Text;
class TowerUIButton;

// How long a card of the hand takes to close after it is played and to open on its next card;
// the unit cards move the same way.
inline constexpr float kCardCloseSeconds = 0.2f;
inline constexpr float kCardShowSeconds = 0.25f;

// The face of one tower card, made by the HUD.
struct TowerCardViews {
    Button* button = nullptr;
    Text* name = nullptr;
    Text* cost = nullptr;
    Text* level = nullptr;
    Image* icon = nullptr;
    Image* mainImage = nullptr;
    Image* starImage = nullptr;
    GameObject* frame = nullptr;
    GameObject* noMoneyMask = nullptr;
};

struct TowerHandViews {
    std::vector<TowerCardViews> cards;  // left to right
    std::string defaultSprite;
    std::string noMoneySprite;
    glm::vec4 defaultColor{1.0f};
    glm::vec4 noMoneyColor{1.0f};
};

struct PlayerBuilding {
    BuildingManager* building = nullptr;
    MergeManager* merge = nullptr;
    GameObject* grid = nullptr;  // the player's cells
    std::vector<TowerUIButton*> cards;
};

// `arena` is the level visual whose walkable surface the building rebuilds.
PlayerBuilding AddPlayerBuilding(Scene& scene, GameObject& managers, Content& content,
                                 LevelVisualChanger* arena, const TowerHandViews& hand);

}  // namespace ps
