// The battle's state hash: every part of the simulation it covers moves it, a cosmetic effect
// does not (floating numbers and shakes draw from generators of their own), and equal values
// hash alike whatever their bits.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "combat/units/spawners.h"
#include "content/content.h"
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
#include "harness/match_recorder.h"
#include "support/game_engine.h"

namespace ps::test {
namespace {

TEST(StateHashTest, MinusZeroAndEveryNanHashAsOneValue) {
    auto hashOf = [](float v) {
        StateHash h;
        h.Add(v);
        return h.Value();
    };
    EXPECT_EQ(hashOf(-0.0f), hashOf(0.0f));
    EXPECT_EQ(hashOf(std::numeric_limits<float>::quiet_NaN()),
              hashOf(-std::numeric_limits<float>::signaling_NaN()));
    EXPECT_NE(hashOf(1.0f), hashOf(0.0f));
    StateHash h;
    EXPECT_EQ(h.Hex().size(), 16u);
}

// A battle with an opponent unit on the field, `before` applied, then a second of play.
std::uint64_t HashAfterASecond(Content& content, const std::function<void(Scene&)>& before) {
    auto store = Store::OpenInMemory();
    auto game = MakeGameEngine(content, {store.get(), {}, 5});
    game->Scenes().LoadSceneNow(kBattleScene);
    game->Tick();
    EnemySpawnManager& enemy = *EnemySpawnManager::Instance;
    enemy.SpawnEnemyBot(enemy.EnemiesInHand().front().Get());
    Scene& scene = *game->Scenes().ActiveScene();
    before(scene);
    for (int i = 0; i < 60; ++i)
        game->Tick();
    return BattleStateHash(scene);
}

TEST(StateHashTest, EachPartOfTheSimulationMovesTheHashAndCosmeticEffectsDoNot) {
    ContentLoadResult loaded = LoadContent(DefaultContentDir());
    ASSERT_TRUE(loaded.content);
    Content& content = *loaded.content;
    const std::uint64_t plain = HashAfterASecond(content, [](Scene&) {});
    struct Change {
        const char* what;
        std::function<void(Scene&)> apply;
        bool moves;
    };
    const Change changes[] = {
        {"player balance", [](Scene&) { ResourceManager::Instance->_resource += 1.0f; }, true},
        {"opponent balance", [](Scene&) { EnemyResourceManager::Instance->_resource += 1.0f; },
         true},
        {"generator", [](Scene& s) { s.GetEngine().GetRandom().NextU32(); }, true},
        {"unit position",
         [](Scene&) {
             Transform* t = EnemySpawnManager::Instance->SpawnedBotLinks().front()->GetTransform();
             t->SetPosition(t->Position() + glm::vec3(0.5f, 0.0f, 0.0f));
         },
         true},
        {"deal queue", [](Scene&) { ++EnemySpawnManager::Instance->_spawnedEnemies; }, true},
        {"floating number",
         [](Scene&) {
             DynamicScreen::Instance->ShowFloatingText({0, 1, 0}, "12", glm::vec4(1), false);
         },
         false},
        {"shake",
         [](Scene& s) { tw::ShakePosition(*s.Find("EnemyBase")->GetTransform(), 0.5f, 0.1f); },
         false},
    };
    for (const Change& c : changes)
        EXPECT_EQ(HashAfterASecond(content, c.apply) != plain, c.moves) << c.what;
}

}  // namespace
}  // namespace ps::test
