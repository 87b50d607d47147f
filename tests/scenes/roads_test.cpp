// Roads on the real battle field: over whole mirror matches, where towers go up, merge and fall
// on a field cut into tiles, no unit stands inside a tower's footprint for longer than the tick
// in which a tower is built over it.
#include <gtest/gtest.h>

#include <map>

#include "combat/units/spawners.h"
#include "content/content.h"
#include "harness/autoplay.h"
#include "match/game_loop_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_modifier.h"
#include "platform/nav/nav_system.h"
#include "platform/store/store.h"
#include "support/game_engine.h"
#include "tutorial/tutorial_keys.h"

namespace ps::test {
namespace {

bool InsideAFootprint(const NavSystem& nav, const glm::vec3& p) {
    for (const NavModifier* m : nav.Modifiers()) {
        if (!m->IsActiveAndEnabled() || m->IsBeingDestroyed()) continue;
        const auto foot = m->Footprint();
        float minX = foot[0].x, maxX = foot[0].x, minZ = foot[0].z, maxZ = foot[0].z;
        for (const glm::vec3& c : foot) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minZ = std::min(minZ, c.z);
            maxZ = std::max(maxZ, c.z);
        }
        if (p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ) return true;
    }
    return false;
}

class Roads : public ::testing::TestWithParam<int> {};

TEST_P(Roads, NoUnitWalksThroughATower) {
    ContentLoadResult loaded = LoadContent(DefaultContentDir());
    ASSERT_TRUE(loaded.content);
    auto store = Store::OpenInMemory();
    store->SetInt("LEVEL_KEY", GetParam() - 1);
    SetTutorialsDone(*store, true);
    std::unique_ptr<Engine> game = MakeGameEngine(*loaded.content, {store.get(), {}, 3});
    InstallAutoplay(*game, AutoplayPolicy::Mirror);
    game->Scenes().LoadSceneNow(kBattleScene);
    const NavSystem* nav = game->GetSystem<NavSystem>();
    ASSERT_TRUE(nav);
    std::map<const void*, int> inside;  // ticks in a row each unit has stood in a footprint
    int unitsSeen = 0, towersSeen = 0;
    for (int tick = 0; tick < 12000; ++tick) {
        game->Tick();
        if (GameLoopManager::Instance && GameLoopManager::Instance->IsGameEnd()) break;
        towersSeen = std::max(towersSeen, static_cast<int>(nav->Modifiers().size()));
        const auto check = [&](const UnitBase* unit) {
            if (!unit || unit->IsDie()) return;
            ++unitsSeen;
            int& run = inside[unit];
            run = InsideAFootprint(*nav, unit->GetTransform()->Position()) ? run + 1 : 0;
            EXPECT_LE(run, 2) << "tick " << tick << " at " << unit->GetTransform()->Position().x
                              << ", " << unit->GetTransform()->Position().z;
        };
        for (const auto& u : PlayerBotSpawner::Instance->SpawnedBotLinks())
            check(u.Get());
        for (const auto& u : EnemySpawnManager::Instance->SpawnedBotLinks())
            check(u.Get());
        if (HasFailure()) return;
    }
    EXPECT_GT(unitsSeen, 1000);
    EXPECT_GE(towersSeen, 4);
}

INSTANTIATE_TEST_SUITE_P(Levels, Roads, ::testing::Values(1, 10, 20));

}  // namespace
}  // namespace ps::test
