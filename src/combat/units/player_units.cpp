/*
 * Assembles the unit part of the battle scene: templates first, then a spawner with its points for
 * each side, the opponent's hand, and a BotButton on each card face that has a button.
 * AddPlayerUnits keeps that order because the player's deck is looked up among the templates just
 * registered. The opponent's deck is not filled here; SubscribeToLevel leaves a handler that
 * supplies it when the level is set up. The returned PlayerUnits holds plain pointers to the
 * components made.
 */
#include "combat/units/player_units.h"

#include <string>

#include "combat/towers/player_building.h"
#include "combat/units/bot_button.h"
#include "combat/units/spawners.h"
#include "combat/units/unit_templates.h"
#include "content/content.h"
#include "match/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/model_builder.h"
#include "platform/ui/controls.h"

namespace ps {

namespace {

// Scene values of the cards and the opponent's hand.
constexpr float kBumpScale = 1.4f;
constexpr int kEnemyHandSize = 2;

// Both sides share the x values and mirror z: with SpawnZ 6 and SpawnX {-2, 2}, the player gets
// PlayerSpawn1 and PlayerSpawn2 at z 6, the opponent EnemySpawn1 and EnemySpawn2 at z -6.
std::vector<Ref<Transform>> AddSpawnPoints(Scene& scene, const FieldLayout& field, bool player) {
    std::vector<Ref<Transform>> points;
    const float z = player ? field.SpawnZ : -field.SpawnZ;
    int number = 1;
    for (float x : field.SpawnX) {
        GameObject* point =
            scene.CreateObject((player ? "PlayerSpawn" : "EnemySpawn") + std::to_string(number++));
        point->GetTransform()->SetPosition({x, 0.0f, z});
        // Facing the other side.
        if (!player) point->GetTransform()->SetRotation(EulerDegrees({0.0f, 180.0f, 0.0f}));
        points.emplace_back(point->GetTransform());
    }
    return points;
}

template <class U>
U* TemplateOf(SceneManager& scenes, std::string_view id) {
    GameObject* object = scenes.Templates().Find(id);
    return object ? object->GetComponent<U>() : nullptr;
}

// Every player unit template, in the content's order.
void CollectTemplates(const Content& content, SceneManager& scenes, PlayerBotSpawner& spawner) {
    // The record loop is the outer one, so the deck follows content.Units whatever the order of
    // GameTemplates(); a record without a matching template adds nothing.
    for (const EnemyWaveParams& record : content.Units) {
        for (const TemplateInfo& info : GameTemplates()) {
            if (info.Kind != TemplateKind::PlayerUnit || info.Record != record.Name) continue;
            if (auto* bot = TemplateOf<BotPlayer>(scenes, info.Id))
                spawner._avalibleBotTemplates.emplace_back(bot);
        }
    }
}

BotButton* AddCard(const UnitCardViews& face, const UnitHandViews& hand,
                   const BattleSettings& battle) {
    auto* card = face.button->GetGameObject()->AddComponent<BotButton>();
    card->_incomeMarkers = battle.IncomeMarkers;
    card->_name = face.name;
    card->_cost = face.cost;
    card->_power = face.power;
    card->_count = face.count;
    card->_icon = face.icon;
    card->_mainImage = face.mainImage;
    card->_iconMaskNoMoney = face.noMoneyMask;
    for (GameObject* mark : face.income)
        card->_passiveIncome.emplace_back(mark);
    card->_countGroup = face.countGroup;
    card->_powerGroup = face.powerGroup;
    card->_defaultSprite = hand.defaultSprite;
    card->_noMoneySprite = hand.noMoneySprite;
    card->_closeAnimationDuration = kCardCloseSeconds;
    card->_showAnimationDuration = kCardShowSeconds;
    card->_useCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    card->_sizeCurve = AnimationCurve::EaseInOut(0.0f, kBumpScale, 1.0f, 1.0f);
    face.button->AddListener(card, &BotButton::Click);
    return card;
}

void SubscribeToLevel(LevelManager& levels, EnemySpawnManager& spawner, SceneManager& scenes) {
    Ref<EnemySpawnManager> ref(&spawner);
    SceneManager* templates = &scenes;
    // The spawner is held by Ref in case the handler outlives it, and the handler then does
    // nothing; the SceneManager is a bare pointer and must live as long as the handler can run.
    levels.OnEnemySetup.Add([ref, templates](const LevelConfig& level) {
        if (!ref) return;
        std::vector<Enemy*> deck;
        for (const TemplateId& id : level.EnemyBot) {
            // Ids without an Enemy template are skipped; the others keep the level's order,
            // repeats included.
            if (auto* enemy = TemplateOf<Enemy>(*templates, id)) deck.push_back(enemy);
        }
        ref->SetEnemyBots(deck, level.CardLevel);
    });
}

}  // namespace

PlayerUnits AddPlayerUnits(Scene& scene, GameObject& managers, Content& content,
                           LevelManager& levels, const UnitSides& sides,
                           const UnitHandViews& hand) {
    Engine& engine = scene.GetEngine();
    AddUnitTemplates(engine, content);
    const FieldLayout& field = content.Battle.Field;
    PlayerUnits made;

    auto* player = managers.AddComponent<PlayerBotSpawner>();
    player->_spawnPositions = AddSpawnPoints(scene, field, true);
    player->_enemyBase = sides.enemyBase;
    player->_chief = sides.playerChief;
    // PlayerBotSpawner::Spawn takes its cost and parameters from this first record; with no units
    // it stays null and Spawn charges nothing.
    if (!content.Units.empty()) player->_defaultParams = &content.Units.front();
    // PlayerBotSpawner::Awake filters this list and builds the queue from it, so it has to be
    // filled before Awake runs.
    CollectTemplates(content, engine.Scenes(), *player);
    made.player = player;

    auto* enemy = managers.AddComponent<EnemySpawnManager>();
    enemy->_spawnPositions = AddSpawnPoints(scene, field, false);
    enemy->_playerBase = sides.playerBase;
    SubscribeToLevel(levels, *enemy, engine.Scenes());
    GameObject* enemyHand = scene.CreateObject("EnemyUnitHand");
    for (int i = 0; i < kEnemyHandSize; ++i) {
        auto* card = enemyHand->AddComponent<EnemyBotHand>();
        enemy->_enemyBotHands.emplace_back(card);
        made.enemyHand.push_back(card);
    }
    made.enemy = enemy;

    for (const UnitCardViews& face : hand.cards) {
        // Faces without a button get no card, so made.cards can be shorter than hand.cards and its
        // indexes need not match.
        if (face.button) made.cards.push_back(AddCard(face, hand, content.Battle));
    }
    return made;
}

}  // namespace ps
