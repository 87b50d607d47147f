/*
 * Equips a battle scene with both sides' magic in two passes. AddMagic creates the buff and magic
 * managers, gives them their sets, colours and effect templates, and subscribes the opponent's
 * manager to the level set-up event; it returns pointers to what it made. ConnectMagicTargets
 * takes those pointers and fills in the bases, chiefs, hands and cells that a cast acts on, so it
 * has to run second. Effects are templates looked up by name in the scene manager, so both sides
 * share one copy of the heal and level bursts.
 */
#include "combat/magic/magic_setup.h"

#include <string>

#include "combat/bases/bases.h"
#include "combat/magic/magic_cards.h"
#include "combat/magic/magic_managers.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/player_building.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "combat/units/buff_managers.h"
#include "content/content.h"
#include "content/palette.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/timed_destroy.h"
#include "platform/core/transform.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/controls.h"

namespace ps {

namespace {

// A unit under a speed buff trails blue sparks while it runs; enrage bursts red on a unit, a
// fire-rate buff orange, a heal green where it lands; a tower gaining levels sparkles gold. The
// opponent's chief bursts, larger (it stands far off), for what magic changed in its hidden hand
// and income.
constexpr float kSpeedTrailInterval = 0.15f;
// Longer than the 0.7 s lifetime of the sparks, so the last of them has faded before TimedDestroy
// removes the object.
constexpr float kBurstSeconds = 1.0f;
constexpr glm::vec3 kEffectHeight{0.0f, 0.4f, 0.0f};
// The description's label breaks its lines to its own rect.
constexpr int kDescriptionLineChars = 0;

// A template already made under this name is returned as it stands. Unlike the bursts, this effect
// loops and has no TimedDestroy, so whoever starts a copy must also end it.
GameObject* SpeedFXTemplate(SceneManager& scenes) {
    if (GameObject* existing = scenes.Templates().Find("SpeedFX")) return existing;
    GameObject* t = scenes.CreateTemplate("SpeedFX");
    t->GetTransform()->SetLocalPosition(kEffectHeight);
    auto* fx = t->AddComponent<ParticleEffect>();
    fx->_burstCount = 6;
    fx->_lifetime = 0.7f;
    fx->_speed = 1.5f;
    fx->_spread = 0.7f;
    fx->_gravity = -1.5f;
    fx->_sizeStart = 0.6f;
    fx->_sizeEnd = 0.15f;
    fx->_colorStart = {0.2f, 0.45f, 1.0f, 1.0f};
    fx->_colorEnd = {0.1f, 0.85f, 0.9f, 0.0f};
    fx->_loop = true;
    fx->_loopInterval = kSpeedTrailInterval;
    fx->_playOnAwake = true;
    return t;
}

constexpr glm::vec3 kTowerEffectHeight{0.0f, 4.0f, 0.0f};
constexpr glm::vec3 kChiefEffectHeight{0.0f, 1.0f, 0.0f};
// The chief stands at the far end of the field: its sparks are drawn much larger.
constexpr float kChiefEffectSize = 5.0f;
// Reach multiplies launch speed and gravity alike, so the sparks fly further in the same time
// along an arc of the same shape: here 2.5 becomes 4.0 and a gravity of -2 becomes -3.2.
constexpr float kChiefEffectReach = 1.6f;
constexpr float kTowerEffectSize = 6.0f;
constexpr float kTowerEffectReach = 2.0f;

// A one-off burst that removes itself once played; `size` enlarges its sparks, `reach` their
// flight.
GameObject* BurstTemplate(SceneManager& scenes, const char* name, const glm::vec4& from,
                          const glm::vec4& to, float gravity,
                          const glm::vec3& height = kEffectHeight, float size = 1.0f,
                          float reach = 1.0f) {
    // The name alone is the key: when it is already taken, the colours, height and size passed in
    // are ignored. Two bursts that should look different need different names.
    if (GameObject* existing = scenes.Templates().Find(name)) return existing;
    GameObject* t = scenes.CreateTemplate(name);
    t->GetTransform()->SetLocalPosition(height);
    auto* fx = t->AddComponent<ParticleEffect>();
    fx->_burstCount = size > 1.0f ? 30 : 18;
    fx->_lifetime = 0.7f;
    fx->_speed = 2.5f * reach;
    fx->_gravity = gravity * reach;
    // Scales the component's own default sizes instead of setting absolute ones, so a change to
    // those defaults shows in each burst. The early return above keeps a template from being
    // scaled twice.
    fx->_sizeStart *= size;
    fx->_sizeEnd *= size;
    fx->_colorStart = from;
    fx->_colorEnd = to;
    fx->_playOnAwake = true;
    t->AddComponent<TimedDestroy>()->_seconds = kBurstSeconds;
    return t;
}

// Keeps the colour and drops only alpha to zero, so the sparks end invisible while drifting
// towards that tint.
glm::vec4 Faded(const glm::vec4& c) {
    return {c.r, c.g, c.b, 0.0f};
}

// The chief's bursts: the colour of what changed, as the cards' flares show it.
void AddChiefEffects(SceneManager& scenes, EnemyMagicManager& enemy) {
    // Level and income both start gold; they are told apart by the end colour and by gravity of
    // opposite sign, -3.2 against 4.8 once reach is applied.
    const glm::vec3 at = kChiefEffectHeight;
    const float s = kChiefEffectSize;
    const float r = kChiefEffectReach;
    enemy._chiefLevelFX = BurstTemplate(scenes, "ChiefLevelFX", palette::kGold,
                                        Faded(palette::kWhite), -2.0f, at, s, r);
    enemy._chiefPowerFX = BurstTemplate(scenes, "ChiefPowerFX", palette::kPowerRed,
                                        {1.0f, 0.6f, 0.1f, 0.0f}, -2.0f, at, s, r);
    enemy._chiefCountFX = BurstTemplate(scenes, "ChiefCountFX", palette::kCountBlue,
                                        {0.6f, 0.85f, 1.0f, 0.0f}, -2.0f, at, s, r);
    enemy._chiefIncomeFX = BurstTemplate(scenes, "ChiefIncomeFX", palette::kGold,
                                         {1.0f, 0.8f, 0.2f, 0.0f}, 3.0f, at, s, r);
}

// Needs a face with a button, which the caller checks: the behaviour is added to the button's own
// object and the button's clicks are routed to it.
MagicButton* AddCard(const MagicCardViews& face, const BattleSettings& battle) {
    auto* card = face.button->GetGameObject()->AddComponent<MagicButton>();
    card->_reverseCd = battle.MagicUseWindow;
    card->_descriptionLineChars = kDescriptionLineChars;
    card->_name = face.name;
    card->_description = face.description;
    card->_cost = face.cost;
    card->_icon = face.icon;
    card->_timerText = face.timerText;
    card->_timerFill = face.timerFill;
    card->_background = face.background;
    card->_iconNotAvliable = face.notAvailable;
    card->_defaultBGSprite = "Panel";
    card->_notAvliableBGSprite = "Panel";
    card->_closeAnimationDuration = kCardCloseSeconds;
    card->_showAnimationDuration = kCardShowSeconds;
    card->_useCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    face.button->AddListener(card, &MagicButton::Click);
    return card;
}

}  // namespace

// Expects to run before the level raises OnEnemySetup, or the opponent gets no set from it. The
// pointers returned are plain; `card` stays null when the face has no button.
BattleMagic AddMagic(Scene& scene, GameObject& managers, const Content& content,
                     LevelManager& levels, const MagicCardViews& face) {
    SceneManager& scenes = scene.GetEngine().Scenes();
    const BattleSettings& battle = content.Battle;
    BattleMagic made;

    made.playerBuffs = managers.AddComponent<PlayerBuffManager>();
    made.playerBuffs->_speedFX = SpeedFXTemplate(scenes);
    made.playerBuffs->_enrageFX = BurstTemplate(scenes, "EnrageFX", {0.95f, 0.2f, 0.15f, 1.0f},
                                                {1.0f, 0.6f, 0.1f, 0.0f}, 4.0f);
    made.playerBuffs->_firerateFX = BurstTemplate(scenes, "FirerateFX", {1.0f, 0.6f, 0.1f, 1.0f},
                                                  {1.0f, 0.9f, 0.3f, 0.0f}, 4.0f);
    GameObject* heal =
        BurstTemplate(scenes, "HealFX", {0.3f, 0.9f, 0.35f, 1.0f}, {0.8f, 1.0f, 0.8f, 0.0f}, -2.0f);
    GameObject* level =
        BurstTemplate(scenes, "LevelFX", palette::kGold, Faded(palette::kWhite), -3.0f,
                      kTowerEffectHeight, kTowerEffectSize, kTowerEffectReach);
    made.enemyBuffs = managers.AddComponent<EnemyBuffManager>();

    made.player = managers.AddComponent<PlayerMagicManager>();
    made.player->_cdSecondsFirstMagic = battle.MagicCooldownFirst;
    made.player->_cdSecondGlobal = battle.MagicCooldownGlobal;
    // Must be filled before the manager's Awake, which builds the first cycle from it; with an
    // empty set no magic is on offer.
    made.player->_magicPlayerHave = battle.PlayerMagic;
    made.player->_healFX = heal;
    made.player->_levelFX = level;
    made.player->_incomePulse = face.incomePulse;
    made.player->_levelColor = palette::kGold;
    made.player->_powerColor = palette::kPowerRed;
    made.player->_countColor = palette::kCountBlue;
    made.player->_incomeColor = palette::kGold;

    made.enemy = managers.AddComponent<EnemyMagicManager>();
    made.enemyCard = scene.CreateObject("EnemyMagicHand")->AddComponent<EnemyMagicHand>();
    made.enemy->_magicInHand = made.enemyCard;
    made.enemy->_healFX = heal;
    made.enemy->_levelFX = level;
    // Borrows the burst made for the player's enrage buff, so the player's buff manager has to be
    // set up earlier in this function.
    made.enemy->_powerFX = made.playerBuffs->_enrageFX;
    AddChiefEffects(scenes, *made.enemy);
    // The handler holds a Ref and tests it on each call, because the level's event may outlive
    // this manager.
    Ref<EnemyMagicManager> enemy(made.enemy);
    levels.OnEnemySetup.Add([enemy](const LevelConfig& level) {
        if (enemy) enemy->SetEnemyMagic(level.MagicBot);
    });

    if (face.button) made.card = AddCard(face, battle);
    if (face.banner) {
        auto* banner = managers.AddComponent<MagicBanner>();
        banner->_banner = face.banner;
        banner->_side = face.bannerSide;
        banner->_name = face.bannerName;
        banner->_icon = face.bannerIcon;
    }
    return made;
}

// Call once per battle: cards and cells are appended, so a second call would list them twice and a
// cast would reach each of them twice. A null manager skips its side.
void ConnectMagicTargets(Scene& scene, const Content& content, const BattleMagic& magic,
                         const MagicTargets& targets) {
    if (PlayerMagicManager* player = magic.player) {
        player->_playerBase = targets.playerBase;
        player->_chief = targets.playerChief;
        for (TowerUIButton* card : targets.towerCards)
            player->_towersInHand.emplace_back(card);
        for (BotButton* card : targets.unitCards)
            player->_botsInHand.emplace_back(card);
    }
    if (EnemyMagicManager* enemy = magic.enemy) {
        enemy->_enemyBase = targets.enemyBase;
        enemy->_chief = targets.enemyChief;
        for (EnemyBotHand* card : targets.enemyUnitCards)
            enemy->_botsInHand.emplace_back(card);
        // Copies the list as it is now, so the building manager's hand must be complete by this
        // point; cards added to it later would not be reached by magic.
        if (EnemyBuildingManager* building = targets.enemyBuilding)
            enemy->_towersInHand = building->TowersInHand();
        const FieldLayout& field = content.Battle.Field;
        // Cells are found by name, numbered from 1: with 2 rows and 3 columns, EnemyCell1 to
        // EnemyCell6. They must already be in the scene; a missing object, or one without a
        // GridCell, is passed over, and the rest keep their number order.
        for (int n = 1; n <= field.Rows * field.Columns; ++n) {
            GameObject* object = scene.Find("EnemyCell" + std::to_string(n));
            if (auto* cell = object ? object->GetComponent<GridCell>() : nullptr)
                enemy->_enemyCells.emplace_back(cell);
        }
    }
}

}  // namespace ps
