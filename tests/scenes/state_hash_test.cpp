// The battle's state hash: every part of the simulation it covers moves it, a cosmetic effect
// does not (floating numbers and shakes draw from generators of their own), and equal values
// hash alike whatever their bits.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "ai/enemy_tasks_controller.h"
#include "combat/magic/magic_cards.h"
#include "combat/magic/magic_managers.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/units/buff_managers.h"
#include "combat/units/spawners.h"
#include "content/content.h"
#include "harness/match_recorder.h"
#include "match/dynamic_screen.h"
#include "match/resource_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/store/store.h"
#include "platform/trace/state_hash.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "support/game_engine.h"

namespace ps::test {
namespace {

TEST(StateHashTest, MinusZeroAndEveryNanHashAsOneValue) {
    auto hashOf = [](float v) {
        StateHash h;
        h.Add(v);
        return h.Value();
    };
    // The two zeros compare equal but differ in their sign bit, so hashing raw bits would tell
    // them apart.
    EXPECT_EQ(hashOf(-0.0f), hashOf(0.0f));
    // These two NaNs differ both in sign and in being quiet or signaling.
    EXPECT_EQ(hashOf(std::numeric_limits<float>::quiet_NaN()),
              hashOf(-std::numeric_limits<float>::signaling_NaN()));
    EXPECT_NE(hashOf(1.0f), hashOf(0.0f));
    StateHash h;
    // Sixteen hex digits spell out 64 bits, leading zeros included.
    EXPECT_EQ(h.Hex().size(), 16u);
}

// A battle with an opponent unit on the field, `before` applied, then a second of play.
BattleStateParts PartsAfterASecond(Content& content, const std::function<void(Scene&)>& before) {
    // Declared ahead of the engine so that it is destroyed after it, as the engine needs its store
    // to the end.
    auto store = Store::OpenInMemory();
    // The fixed seed makes all runs alike up to `before`, so a difference between two results
    // comes from that change alone.
    auto game = MakeGameEngine(content, {store.get(), {}, 5});
    game->Scenes().LoadSceneNow(kBattleScene);
    game->Tick();
    EnemySpawnManager& enemy = *EnemySpawnManager::Instance;
    enemy.SpawnEnemyBot(enemy.EnemiesInHand().front().Get());
    Scene& scene = *game->Scenes().ActiveScene();
    before(scene);
    for (int i = 0; i < 60; ++i)
        game->Tick();
    // The single hash and the hash built from the parts must agree, or a part could move without
    // the whole showing it.
    EXPECT_EQ(BattleStateHash(scene), BattleStateHashParts(scene).Combined());
    return BattleStateHashParts(scene);
}

// Names the differing parts in index order, separated by single spaces; equal states give an empty
// string.
std::string PartsThatDiffer(const BattleStateParts& a, const BattleStateParts& b) {
    std::string parts;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        if (a.values[i] != b.values[i])
            parts += (parts.empty() ? "" : " ") + std::string(BattleStateParts::kNames[i]);
    }
    return parts;
}

// Every change is applied to a fresh battle and compared with an untouched one after a second of
// play. The match on names is exact, so a change that spreads to a second part fails as surely as
// one that moves nothing.
TEST(StateHashTest, EachPartOfTheSimulationMovesTheHashAndCosmeticEffectsDoNot) {
    ContentLoadResult loaded = LoadContent(DefaultContentDir());
    ASSERT_TRUE(loaded.content);
    Content& content = *loaded.content;
    const BattleStateParts plain = PartsAfterASecond(content, [](Scene&) {});
    struct Change {
        const char* what;
        std::function<void(Scene&)> apply;
        const char* moves;  // the parts that change; empty: none
    };
    const Change changes[] = {
        {"player balance", [](Scene&) { ResourceManager::Instance->_resource += 1.0f; }, "economy"},
        {"opponent balance", [](Scene&) { EnemyResourceManager::Instance->_resource += 1.0f; },
         "economy"},
        {"generator", [](Scene& s) { s.GetEngine().GetRandom().NextU32(); }, "random"},
        {"unit position",
         [](Scene&) {
             Transform* t = EnemySpawnManager::Instance->SpawnedBotLinks().front()->GetTransform();
             t->SetPosition(t->Position() + glm::vec3(0.5f, 0.0f, 0.0f));
         },
         "units"},
        {"unit damage",
         [](Scene&) { EnemySpawnManager::Instance->SpawnedBotLinks().front()->_dmg += 1.0f; },
         "units"},
        {"units sent", [](Scene&) { ++EnemySpawnManager::Instance->_spawnedEnemies; }, "match"},
        {"deal queue order",
         [](Scene&) {
             // With a single entry the swap would change nothing, so the length is asserted first.
             auto& queue = BuildingManager::Instance->_towersQueue;
             ASSERT_GE(queue.size(), 2u);
             std::swap(queue.front(), queue.back());
         },
         "deals"},
        {"opponent's decisions",
         [](Scene&) { EnemyTasksController::Instance->_decisions.push_back(BotDecision::Magic); },
         "deals"},
        {"a card's level in hand",
         [](Scene&) { ++PlayerMagicManager::Instance->_towersInHand.front()->_currentLevel; },
         "hands"},
        {"magic queue order",
         [](Scene&) {
             auto& queue = PlayerMagicManager::Instance->_magicQueue;
             ASSERT_GE(queue.size(), 2u);
             std::swap(queue.front(), queue.back());
         },
         "magic"},
        {"magic timer",
         [](Scene& s) { s.Find("MagicCard")->GetComponent<MagicButton>()->_timerInSeconds += 3; },
         "magic"},
        {"speed buff", [](Scene&) { PlayerBuffManager::Instance->SetSpeedBuff(1.5f, 8.0f); },
         "magic"},
        {"floating number",
         [](Scene&) {
             // Effects that drew from the match's own generator would show up here as "random".
             DynamicScreen::Instance->ShowFloatingText({0, 1, 0}, "12", glm::vec4(1), false);
         },
         ""},
        {"shake",
         [](Scene& s) { tw::ShakePosition(*s.Find("EnemyBase")->GetTransform(), 0.5f, 0.1f); }, ""},
    };
    for (const Change& c : changes)
        EXPECT_EQ(PartsThatDiffer(PartsAfterASecond(content, c.apply), plain), c.moves) << c.what;
}

// A tower's target and reload: an Axe with an Egg walking at it, then each changed alone.
TEST(StateHashTest, ATowersTargetAndReloadMoveTheTowersPart) {
    // The edits are made on a live battle with no ticks between them, so each difference comes
    // from the one field just touched.
    ContentLoadResult loaded = LoadContent(DefaultContentDir());
    ASSERT_TRUE(loaded.content);
    auto store = Store::OpenInMemory();
    store->SetInt("LEVEL_KEY", 3);  // past the tutorial's level
    auto game = MakeGameEngine(*loaded.content, {store.get(), {}, 5});
    game->Scenes().LoadSceneNow(kBattleScene);
    game->Tick();
    Scene& scene = *game->Scenes().ActiveScene();
    TowerUIButton* card = PlayerMagicManager::Instance->_towersInHand.front().Get();
    // Pressing the card chooses the tower and tapping the cell builds it, in that order.
    card->GetComponent<Button>()->Press();
    scene.Find("PlayerCell6")->GetComponent<GridCell>()->OnTap();
    ASSERT_EQ(BuildingManager::Instance->SpawnedTowerLinks().size(), 1u);
    ASSERT_TRUE(EnemySpawnManager::Instance->SendFromScript("Egg"));
    // Two seconds for the Egg to walk and the tower to act before its state is taken.
    for (int tick = 0; tick < 120; ++tick)
        game->Tick();
    Tower& tower = *BuildingManager::Instance->SpawnedTowerLinks().front();
    Enemy& egg = *EnemySpawnManager::Instance->SpawnedBotLinks().front();
    const BattleStateParts before = BattleStateHashParts(scene);
    const Ref<HealthBase> target = tower._currentTarget;
    // Picks a value that is sure to differ: null if the Egg is already the target, otherwise the
    // Egg.
    tower._currentTarget = target.Get() == egg._enemyHealth.Get() ? nullptr : egg._enemyHealth;
    EXPECT_EQ(PartsThatDiffer(BattleStateHashParts(scene), before), "towers");
    tower._currentTarget = target;
    // Putting the target back must restore the hash, since it depends on the present state and not
    // on the edits that led there.
    EXPECT_EQ(PartsThatDiffer(BattleStateHashParts(scene), before), "");
    // Flipped, not set, so the value changes whichever state the reload is in.
    tower._isReadyToShoot = !tower._isReadyToShoot;
    EXPECT_EQ(PartsThatDiffer(BattleStateHashParts(scene), before), "towers");
}

}  // namespace
}  // namespace ps::test
