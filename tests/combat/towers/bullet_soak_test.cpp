// Whole fights, headless: towers of both sides of every kind on their cells and units of both
// sides sent all along, over several seeds. The live bullets stay few, none outlives its
// lifetime, and once the units are gone every bullet has ended.
#include <map>
#include <string>
#include <vector>

#include "combat/towers/bullet.h"
#include "combat/units/units_fixture.h"
#include "platform/core/scene.h"

namespace ps::test {
namespace {

constexpr int kSecond = 60;
constexpr int kFightSeconds = 90;
// Thirty towers' shots, their bounces and a margin: far above a fight's need, far below a leak.
constexpr int kMostLiveBullets = 120;

struct BulletSoak : UnitsTest {
    std::vector<BulletBase*> Bullets() {
        std::vector<BulletBase*> all, live;
        Game().Scenes().ActiveScene()->FindObjectsOfType(all);
        for (BulletBase* b : all) {
            if (!b->IsBeingDestroyed()) live.push_back(b);
        }
        return live;
    }
    void PlaceEnemyTower(const std::string& kind, int n, int level) {
        GridCell* cell = Get<GridCell>(("EnemyCell" + std::to_string(n)).c_str());
        GameObject* copy = Instantiate(Game().Scenes().Templates().Find("enemy_tower." + kind),
                                       cell->GetTransform()->Position(), glm::quat(1, 0, 0, 0));
        auto* tower = copy->GetComponent<EnemyTower>();
        cell->_isOpen = false;
        cell->_towerType = tower;
        tower->SetGridCell(cell);
        tower->SetupTowerWithParams(level, false);
    }
};

TEST_F(BulletSoak, LiveBulletsStayBoundedAndEveryOneEnds) {
    const char* kinds[] = {"Axe", "Plate", "Stick", "Wok", "Grill"};
    for (std::uint64_t seed : {3u, 8u, 21u, 34u, 55u}) {
        StoreDeck({"Axe", "Plate", "Stick", "Wok"});
        // The bases outlast the fight: a fallen base ends the match and stops the clock the
        // bullets age by.
        Battle().BaseHealth = 1000.0f;
        StartBattle(seed);
        for (int n = 1; n <= 12; ++n) {
            const std::string kind = kinds[(n + seed) % 5];
            Place(kind, n, 1 + static_cast<int>((n * seed) % 8));
            PlaceEnemyTower(Lower(kind), n, 1 + static_cast<int>((n + seed) % 8));
        }
        Building().UpdateNavmesh();
        std::map<const BulletBase*, int> bornAt;
        int most = 0;
        const float lifetime = Bullets().empty() ? 3.0f : Bullets().front()->_lifetime;
        for (int tick = 0; tick < kFightSeconds * kSecond; ++tick) {
            if (tick % (2 * kSecond) == 0) {
                SendPlayer(kFoods[tick % 7], 1 + tick % 3);
                SendEnemy(kFoods[(tick + 3) % 7], 1 + tick % 3);
            }
            Ticks(1);
            const std::vector<BulletBase*> live = Bullets();
            most = std::max(most, static_cast<int>(live.size()));
            for (const BulletBase* b : live) {
                auto [it, added] = bornAt.emplace(b, tick);
                ASSERT_LE(tick - it->second, static_cast<int>(lifetime * kSecond) + 2)
                    << "seed " << seed << ": a bullet outlived its lifetime";
            }
            // Ended bullets leave; their addresses may be reused by new ones.
            std::erase_if(bornAt, [&](const auto& entry) {
                return std::find(live.begin(), live.end(), entry.first) == live.end();
            });
        }
        EXPECT_GT(most, 0) << "seed " << seed << ": no tower fired";
        EXPECT_LE(most, kMostLiveBullets) << "seed " << seed;
        RecordProperty("most_live_bullets_seed_" + std::to_string(seed), most);
        // The field emptied of units, every bullet still flying ends within its lifetime.
        std::vector<UnitBase*> units;
        Game().Scenes().ActiveScene()->FindObjectsOfType(units);
        for (UnitBase* u : units)
            Destroy(u->GetGameObject());
        Ticks(static_cast<int>(lifetime * kSecond) + 5);
        EXPECT_TRUE(Bullets().empty()) << "seed " << seed;
    }
}

}  // namespace
}  // namespace ps::test
