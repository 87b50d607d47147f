// What the units add to the battle scene: the unit templates, the spawn points of both sides,
// both spawners (the opponent's takes its deck and card level from the level set-up), the
// opponent's unit hand, and the behaviour of the unit cards whose faces the HUD builder made.
// The cards are named for scripts and tests: UnitCard1 … UnitCardN from left to right.
#pragma once

#include <string>
#include <vector>

namespace ps {

class Button;
class ChiefOnWallController;
class BotButton;
struct Content;
class EnemyBotHand;
class EnemySpawnManager;
class GameObject;
class Image;
class LevelManager;
class PlayerBotSpawner;
class Scene;
class Text;
class Transform;

// The face of one unit card, made by the HUD.
struct UnitCardViews {
    Button* button = nullptr;
    Text* name = nullptr;
    Text* cost = nullptr;
    Text* power = nullptr;
    Text* count = nullptr;
    Image* icon = nullptr;
    Image* mainImage = nullptr;
    GameObject* noMoneyMask = nullptr;
    GameObject* income[3] = {nullptr, nullptr, nullptr};  // the income marks, low to high
    Transform* countGroup = nullptr;
    Transform* powerGroup = nullptr;
};

struct UnitHandViews {
    std::vector<UnitCardViews> cards;  // left to right
    std::string defaultSprite;
    std::string noMoneySprite;
};

struct UnitSides {
    Transform* playerBase = nullptr;
    Transform* enemyBase = nullptr;
    ChiefOnWallController* playerChief = nullptr;
};

struct PlayerUnits {
    PlayerBotSpawner* player = nullptr;
    EnemySpawnManager* enemy = nullptr;
    std::vector<BotButton*> cards;
    std::vector<EnemyBotHand*> enemyHand;
};

PlayerUnits AddPlayerUnits(Scene& scene, GameObject& managers, Content& content,
                           LevelManager& levels, const UnitSides& sides, const UnitHandViews& hand);

}  // namespace ps
