// What magic adds to the battle scene: both sides' magic managers and buff managers, the effects
// a buffed or enraged unit shows, the behaviour of the magic card whose face the HUD made (named
// MagicCard for scripts and tests), the opponent's magic card, and the opponent's magic from the
// level set-up. In two steps, because the level hands its share to the opponent's managers in
// a fixed order (income, magic, towers, units, decisions) while the cards magic reaches are made
// later.
#pragma once

#include <vector>

namespace ps {

class BotButton;
class Button;
class ChiefOnWallController;
struct Content;
class EnemyBase;
class EnemyBotHand;
class EnemyBuffManager;
class EnemyBuildingManager;
class EnemyMagicHand;
class EnemyMagicManager;
class GameObject;
class Image;
class LevelManager;
class MagicButton;
class MagicPulse;
class PlayerBase;
class PlayerBuffManager;
class PlayerMagicManager;
class Scene;
class Text;
class TowerUIButton;

// The face of the magic card, made by the HUD.
struct MagicCardViews {
    Button* button = nullptr;
    Image* background = nullptr;
    Image* icon = nullptr;
    Image* timerFill = nullptr;
    GameObject* notAvailable = nullptr;
    Text* name = nullptr;
    Text* description = nullptr;
    Text* cost = nullptr;
    Text* timerText = nullptr;
    // The cast banner (optional).
    GameObject* banner = nullptr;
    Text* bannerSide = nullptr;
    Text* bannerName = nullptr;
    Image* bannerIcon = nullptr;
    // The flare on the player's income display (optional).
    MagicPulse* incomePulse = nullptr;
};

struct BattleMagic {
    PlayerMagicManager* player = nullptr;
    EnemyMagicManager* enemy = nullptr;
    PlayerBuffManager* playerBuffs = nullptr;
    EnemyBuffManager* enemyBuffs = nullptr;
    MagicButton* card = nullptr;
    EnemyMagicHand* enemyCard = nullptr;
};

// What magic reaches, once the bases and hands exist.
struct MagicTargets {
    PlayerBase* playerBase = nullptr;
    EnemyBase* enemyBase = nullptr;
    ChiefOnWallController* playerChief = nullptr;
    ChiefOnWallController* enemyChief = nullptr;
    std::vector<TowerUIButton*> towerCards;
    std::vector<BotButton*> unitCards;
    std::vector<EnemyBotHand*> enemyUnitCards;
    EnemyBuildingManager* enemyBuilding = nullptr;
};

// The managers and cards; subscribes the opponent's magic to the level.
BattleMagic AddMagic(Scene& scene, GameObject& managers, const Content& content,
                     LevelManager& levels, const MagicCardViews& face);
void ConnectMagicTargets(Scene& scene, const Content& content, const BattleMagic& magic,
                         const MagicTargets& targets);

}  // namespace ps
