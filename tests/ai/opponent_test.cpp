// The opponent on the real battle scene, headless: its share of the level set-up, its building
// and merging, and the decision maker's list, saving up and timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/enemy_tasks_controller.h"
#include "combat/magic/magic_cards.h"
#include "combat/magic/magic_managers.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/units/units_fixture.h"
#include "economy/passive_income_manager.h"
#include "match/resource_manager.h"
#include "platform/core/engine.h"
#include "platform/time/time.h"

namespace ps::test {
namespace {

using D = BotDecision;

struct OpponentTest : UnitsTest {
    EnemyBuildingManager& EnemyBuilding() { return *EnemyBuildingManager::Instance; }
    EnemyTasksController& Tasks() { return *EnemyTasksController::Instance; }
    float& EnemyBalance() { return EnemyResourceManager::Instance->_resource; }
    std::vector<EnemyTower*> EnemyTowers() {
        std::vector<EnemyTower*> towers;
        for (const Ref<EnemyTower>& t : EnemyBuilding().SpawnedTowerLinks())
            if (t) towers.push_back(t.Get());
        return towers;
    }
    EnemyTower* EnemyTemplate(const char* id) {
        return Game().Scenes().Templates().Find(id)->GetComponent<EnemyTower>();
    }
    // Starts the opponent's list afresh from `opening`, as at a battle's start.
    void Opening(std::vector<D> opening, float build = 35.0f, float spawn = 65.0f,
                 float magic = 0.0f) {
        Tasks()._isFirstDecisions = true;
        Tasks()._firstDecisions = std::move(opening);
        Tasks().SetEnemyThinkerParameters(1.0f, 1.0f, 2.0f, build, spawn, magic);
    }
    int EnemyUnits() { return static_cast<int>(EnemySpawner().SpawnedBotLinks().size()); }
};

// Each receiver of the level finds the earlier ones done and the later ones not yet: income,
// towers, units, decisions (magic joins between income and towers with the magic cards).
TEST_F(OpponentTest, TheLevelReachesTheOpponentsManagersInTheFixedOrder) {
    content->Levels.Levels[0].CardLevel = 3;
    Load(kBattleScene);
    const LevelConfig& level = content->Levels.Levels[0];
    std::vector<std::string> seen;
    auto decisionsSet = [&] { return !Tasks()._isFirstDecisions; };
    EnemyBuilding().OnSetup.Add([&] {
        seen.push_back("towers");
        EXPECT_FLOAT_EQ(EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome(),
                        level.EnemyStartIncome);
        EXPECT_FALSE(EnemySpawner().IsSetup());
        EXPECT_FALSE(decisionsSet());
    });
    EnemySpawner().OnSetup.Add([&] {
        seen.push_back("units");
        EXPECT_TRUE(EnemyBuilding().IsSetup());
        EXPECT_FALSE(decisionsSet());
    });
    Ticks(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"towers", "units"}));
    EXPECT_TRUE(decisionsSet());
    EXPECT_FLOAT_EQ(Tasks()._timeToDecisionMin, level.MinTimeToDecision);
    EXPECT_FLOAT_EQ(Tasks()._timeToDecisionMax, level.MaxTimeToDecision);
    EXPECT_FLOAT_EQ(Tasks().MergeValue(), level.MergeChange);
    EXPECT_EQ(EnemyTemplate("enemy_tower.axe")->_cardLevel, 3);
    for (const Ref<EnemyTowerHand>& card : EnemyBuilding().TowersInHand())
        EXPECT_NE(card->CurrentTower(), nullptr);
}

TEST_F(OpponentTest, TheOpeningEndsInABuildAndEmptyListsRefillWithTenDraws) {
    struct Case {
        std::vector<D> opening;
        std::vector<D> afterSetup;
    };
    const Case cases[] = {
        {{D::Spawn, D::Spawn, D::Magic}, {D::Spawn, D::Spawn, D::Build}},
        {{D::Magic}, {D::Build}},
        {{}, {}},
    };
    StartBattle();
    for (const Case& c : cases) {
        Opening(c.opening);
        EXPECT_EQ(Tasks().Decisions(), c.afterSetup);
    }

    // Carried out from the end: Build, Spawn, Spawn; the fourth draws ten (weights 0/100/0).
    Opening({D::Spawn, D::Spawn, D::Magic}, 0.0f, 100.0f, 0.0f);
    EnemyBalance() = 1000.0f;
    Tasks().StartLogic();
    EXPECT_EQ(EnemyTowers().size(), 1u);
    Tasks().StartLogic();
    Tasks().StartLogic();
    EXPECT_GT(EnemyUnits(), 0);
    EXPECT_TRUE(Tasks().Decisions().empty());
    Tasks().StartLogic();
    EXPECT_EQ(Tasks().Decisions(), std::vector<D>(9, D::Spawn));
}

TEST_F(OpponentTest, AnUnpaidDecisionWaitsAndIsTakenOnceTheMoneyIsThere) {
    StartBattle();
    const int unitCost = EnemySpawner().EnemiesInHand()[0]->CurrentEnemy()->Params()->Cost;
    const int towerCost = EnemyBuilding().TowersInHand()[0]->CurrentTower()->Data()->Cost;
    ASSERT_LT(unitCost, towerCost);
    ChiefOnWallController* chief = Tasks()._chief.Get();
    ASSERT_NE(chief, nullptr);

    // A pending build is not skipped for an affordable unit card.
    Tasks()._decisions = {D::Spawn, D::Build};
    EnemyBalance() = static_cast<float>(unitCost);
    Tasks().StartLogic();
    EXPECT_EQ(Tasks().Decisions(), (std::vector<D>{D::Spawn, D::Build}));
    EXPECT_EQ(EnemyUnits(), 0);
    EXPECT_EQ(chief->CurrentState(), BotAnimation::Idle);

    EnemyBalance() = static_cast<float>(towerCost);
    Tasks().StartLogic();
    EXPECT_EQ(EnemyTowers().size(), 1u);
    EXPECT_FLOAT_EQ(EnemyBalance(), 0.0f);
    EXPECT_EQ(chief->CurrentState(), BotAnimation::Attack);

    // Now the spawn waits at 0 until the balance covers it; exactly the record's cost pays it.
    Tasks().StartLogic();
    EXPECT_EQ(EnemyUnits(), 0);
    EnemyBalance() = static_cast<float>(unitCost) - 1.0f;
    Tasks().StartLogic();
    EXPECT_EQ(EnemyUnits(), 0);
    EnemyBalance() = static_cast<float>(unitCost);
    Tasks().StartLogic();
    EXPECT_GT(EnemyUnits(), 0);
    EXPECT_FLOAT_EQ(EnemyBalance(), 0.0f);
    EXPECT_TRUE(Tasks().Decisions().empty());
}

TEST_F(OpponentTest, MagicUnderCooldownIsStoodInForAndTheMagicEntryGoes) {
    StartBattle();
    Loop().SetGameStart();
    Ticks(1);
    ASSERT_TRUE(Tasks().IsMagicTimer());
    Tasks()._decisions = {D::Build, D::Spawn, D::Magic};
    EnemyBalance() = 1000.0f;
    Tasks().StartLogic();
    EXPECT_EQ(EnemyTowers().size(), 1u);
    EXPECT_EQ(Tasks().Decisions(), (std::vector<D>{D::Build, D::Spawn}));
}

// With the magic cards in the battle, the opponent's magic waits out the first cool-down; then a
// magic decision waits for the card's price, pays it and casts; a unit play starts the global
// cool-down again.
TEST_F(OpponentTest, MagicWaitsOutTheFirstCooldownThenPaysAndCasts) {
    StartBattle();
    // No decision of the opponent's own loop during the test.
    Tasks()._timeToDecisionMin = Tasks()._timeToDecisionMax = 1000.0f;
    Loop().SetGameStart();
    Ticks(1);
    ASSERT_NE(PlayerMagicManager::Instance, nullptr);
    const int first = PlayerMagicManager::Instance->CDFirstMagic();
    const int global = PlayerMagicManager::Instance->CDGlobal();
    ASSERT_GT(first, 1);
    Ticks((first - 1) * 60);
    EXPECT_TRUE(Tasks().IsMagicTimer());
    Ticks(2 * 60);
    ASSERT_FALSE(Tasks().IsMagicTimer());

    const EnemyMagicHand* card = EnemyMagicManager::Instance->MaigcInHand();
    ASSERT_TRUE(card && card->Magic());
    const float cost = static_cast<float>(card->Magic()->CurrentCost);
    // The dealt card's effect is made one on the field's units; there are none yet, so it counts
    // as under a cool-down: the substitute is taken and the money stays.
    const auto record = std::find_if(content->Magics.begin(), content->Magics.end(),
                                     [card](const Magic& m) { return &m == card->Magic(); });
    ASSERT_NE(record, content->Magics.end());
    Magic& onUnits = *record;
    const Magic original = onUnits;
    onUnits.MagicType = MagicType::Power;
    onUnits.DestinationType = DestinationType::Field;
    Tasks()._decisions = {D::Magic};
    EnemyBalance() = 1000.0f;
    Tasks().StartLogic();
    EXPECT_TRUE(Tasks().Decisions().empty());
    ASSERT_EQ(EnemyTowers().size(), 1u);
    EXPECT_FLOAT_EQ(EnemyBalance(), 1000.0f - static_cast<float>(EnemyTowers()[0]->Data()->Cost));
    onUnits = original;
    int deals = 0;
    EnemyMagicManager::Instance->OnMagicUpdate.Add([&deals] { ++deals; });
    Tasks()._decisions = {D::Spawn, D::Magic};
    EnemyBalance() = cost - 1.0f;
    Tasks().StartLogic();
    EXPECT_EQ(Tasks().Decisions(), (std::vector<D>{D::Spawn, D::Magic}));
    EXPECT_EQ(deals, 0);
    EnemyBalance() = cost + 5.0f;
    Tasks().StartLogic();
    EXPECT_EQ(Tasks().Decisions(), (std::vector<D>{D::Spawn}));
    EXPECT_EQ(deals, 1);
    EXPECT_FLOAT_EQ(EnemyBalance(), 5.0f);
    EXPECT_FALSE(Tasks().IsMagicTimer());  // a cast does not start the cool-down

    EnemyBalance() = 1000.0f;
    Tasks().StartLogic();
    EXPECT_TRUE(Tasks().Decisions().empty());
    EXPECT_TRUE(Tasks().IsMagicTimer());
    Ticks((global - 1) * 60);
    EXPECT_TRUE(Tasks().IsMagicTimer());
    Ticks(2 * 60);
    EXPECT_FALSE(Tasks().IsMagicTimer());
}

// Builds alternate between the two cards; a one-card hand keeps its one card.
TEST_F(OpponentTest, BuildsAlternateBetweenTheCardsAndAOneCardHandStaysInRange) {
    struct Case {
        std::size_t hand;
        std::vector<int> nextCards;
    };
    const Case cases[] = {{2, {1, 0, 1}}, {1, {0, 0, 0}}};
    for (const Case& c : cases) {
        StartBattle();
        EnemyBuilding()._towersInHand.resize(c.hand);
        EnemyBalance() = 1000.0f;
        std::vector<int> next;
        for (std::size_t i = 0; i < c.nextCards.size(); ++i) {
            EnemyBuilding().SpawnTower(2.0f);  // above every draw: never a merge
            next.push_back(EnemyBuilding().LastUsedTowerHand());
        }
        EXPECT_EQ(next, c.nextCards) << c.hand << " cards";
        EXPECT_EQ(EnemyTowers().size(), c.nextCards.size());
        for (EnemyTower* tower : EnemyTowers()) {
            ASSERT_NE(tower->Cell(), nullptr);
            EXPECT_FALSE(tower->Cell()->IsOpen());
        }
    }
}

TEST_F(OpponentTest, AMergeByChanceSumsTheLevelsPaysTheTowersCostAndNamesTheNewTower) {
    content->Levels.Levels[0].CardLevel = 2;
    StartBattle();
    EnemyBalance() = 1000.0f;
    EnemyBuilding().SpawnTower(2.0f);
    ASSERT_EQ(EnemyTowers().size(), 1u);
    EnemyTower* standing = EnemyTowers()[0];
    GridCell* cell = standing->Cell();
    standing->SetupTowerWithParams(4, false);
    const auto price = static_cast<float>(standing->Data()->Cost);
    // A template can still carry an earlier level's card level.
    EnemyTemplate("enemy_tower.axe")->SetCardLevel(7);
    auto cardLevels = [this](int level) {
        for (const Ref<EnemyTowerHand>& card : EnemyBuilding().TowersInHand())
            card->_currentLevel = level;
    };
    cardLevels(2);

    // One short of the tower's price: no merge, and no build on the price either.
    EnemyBalance() = price - 1.0f;
    EXPECT_FALSE(EnemyBuilding().SpawnTower(0.0f));  // every draw tries a merge
    Ticks(1);
    ASSERT_EQ(EnemyTowers().size(), 1u);
    EXPECT_EQ(EnemyTowers()[0], standing);
    EXPECT_FLOAT_EQ(EnemyBalance(), price - 1.0f);

    // Exactly the price: a 4 and a 2 make a 6.
    EnemyBalance() = price;
    EXPECT_TRUE(EnemyBuilding().SpawnTower(0.0f));
    Ticks(1);
    ASSERT_EQ(EnemyTowers().size(), 1u);
    EnemyTower* merged = EnemyTowers()[0];
    EXPECT_NE(merged, standing);
    EXPECT_EQ(merged->CurrentLevel(), 6);
    EXPECT_EQ(merged->Cell(), cell);
    EXPECT_EQ(cell->_towerType.Get(), merged);
    EXPECT_EQ(merged->_cardLevel, 2);
    EXPECT_FLOAT_EQ(EnemyBalance(), 0.0f);

    // 6 + 5 is capped at 10.
    cardLevels(5);
    EnemyBalance() = 1000.0f;
    EnemyBuilding().SpawnTower(0.0f);
    Ticks(1);
    ASSERT_EQ(EnemyTowers().size(), 1u);
    EXPECT_EQ(EnemyTowers()[0]->CurrentLevel(), 10);

    // At the record's top level nothing merges: the action builds instead.
    EnemyBuilding().SpawnTower(0.0f);
    EXPECT_EQ(EnemyTowers().size(), 2u);
}

TEST_F(OpponentTest, TheCardsMagicRaisesAndScalesWithoutOverflow) {
    StartBattle();
    EnemyTowerHand& card = *EnemyBuilding().TowersInHand()[0];
    struct Case {
        int level, cost;
        int raise;
        float costScale, levelScale;
        int wantLevel, wantCost;
    };
    const Case cases[] = {
        {9, 30, 5, 1.0f, 1.0f, 14, 30},   // raised from 9, no cap
        {10, 30, 5, 1.0f, 1.0f, 10, 30},  // 10 and above are left alone
        {3, 30, 0, 1.5f, 2.5f, 7, 45},    // truncated products
        {3, 30, 0, 1e30f, 1e30f, 2147483520, 2147483520},
    };
    for (const Case& c : cases) {
        card._currentLevel = c.level;
        card._currentCost = c.cost;
        card.UpdateLevel(c.raise);
        card.UpdateLevelAndCost(c.costScale, c.levelScale);
        EXPECT_EQ(card.CurrentLevel(), c.wantLevel) << c.level;
        EXPECT_EQ(card.CurrentCost(), c.wantCost) << c.level;
    }
}

// The first decision comes one full wait after the start; none comes after the result.
TEST_F(OpponentTest, TheLoopWaitsBeforeEachDecisionAndStopsAtTheResult) {
    StartBattle();
    Tasks()._timeToDecisionMin = Tasks()._timeToDecisionMax = 2.0f;
    EnemyBalance() = 1000.0f;
    Loop().SetGameStart();
    Ticks(119);
    EXPECT_TRUE(EnemyTowers().empty());
    Ticks(2);
    EXPECT_EQ(EnemyTowers().size(), 1u);

    Loop().Lose();
    // A result screen's button would set time going again before leaving the scene.
    Game().GetTime().SetTimeScale(1.0f);
    const std::vector<D> pending = Tasks().Decisions();
    Ticks(300);
    EXPECT_EQ(Tasks().Decisions(), pending);
    EXPECT_EQ(EnemyTowers().size(), 1u);
    EXPECT_EQ(EnemyUnits(), 0);
}

TEST_F(OpponentTest, TheNearestOpponentTowerTiesToTheEarlier) {
    StartBattle();
    EnemyBalance() = 1000.0f;
    EXPECT_EQ(EnemyBuilding().GetClosestTower({0, 0, 0}), nullptr);
    EnemyBuilding().SpawnTower(2.0f);
    EnemyBuilding().SpawnTower(2.0f);
    std::vector<EnemyTower*> towers = EnemyTowers();
    ASSERT_EQ(towers.size(), 2u);
    const glm::vec3 a = towers[0]->GetTransform()->Position();
    const glm::vec3 b = towers[1]->GetTransform()->Position();
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    EXPECT_EQ(EnemyBuilding().GetClosestTower(a + up), towers[0]);
    EXPECT_EQ(EnemyBuilding().GetClosestTower(b + up), towers[1]);
    EXPECT_EQ(EnemyBuilding().GetClosestTower(0.5f * (a + b)), towers[0]);
}

}  // namespace
}  // namespace ps::test
