// The real battle scene on the shipped content, headless: dealing the tower cards, selecting
// them, building, merging, the road the towers close, tower stats by kind and level, and death.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "combat/towers/building_manager.h"
#include "combat/towers/merge_manager.h"
#include "combat/towers/tower_stats.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/towers/towers_fixture.h"
#include "combat/units/spawners.h"
#include "match/resource_manager.h"
#include "platform/core/scene.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/nav/nav_surface.h"
#include "platform/render/render_system.h"

namespace ps::test {
namespace {

// ---- Dealing ----

TEST_F(TowersTest, AThreeCardDeckDealsEachCardOncePerPassThenReshuffles) {
    StoreDeck({"Axe", "Plate", "Stick"});
    // Unlocked but not chosen for the deck: never dealt.
    store->SetInt("Grill_Tower_IsOpen", 1);
    store->SetInt("Wok_Tower_IsOpen", 1);
    bool reshuffled = false;
    std::map<std::uint64_t, std::vector<std::string>> firstRun;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        StartBattle(seed);
        // The two hand cards took the first two deals when the battle started, so they go in
        // first. The four deals below complete two passes of three.
        std::vector<std::string> deals{KindOf(Card(1)->CurrentTower()),
                                       KindOf(Card(2)->CurrentTower())};
        for (int i = 0; i < 4; ++i)
            deals.push_back(KindOf(Building().GetCurrentTowerAndUpdate()));
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 is deals 0 to 2 and pass 1 is deals 3 to 5. Each is sorted because only the
            // contents of a pass are fixed, not its order.
            std::vector<std::string> one(deals.begin() + 3 * pass, deals.begin() + 3 * pass + 3);
            std::sort(one.begin(), one.end());
            EXPECT_EQ(one, (std::vector<std::string>{"Axe", "Plate", "Stick"})) << "seed " << seed;
        }
        // Three cards have only six orders, so one seed may repeat its first order by chance. A
        // difference under one of the six seeds is enough.
        reshuffled |= !std::equal(deals.begin(), deals.begin() + 3, deals.begin() + 3);
        firstRun[seed] = deals;
    }
    EXPECT_TRUE(reshuffled) << "every second pass repeated the first";
    // The same seed deals the same order.
    StartBattle(4);
    EXPECT_EQ(KindOf(Card(1)->CurrentTower()), firstRun[4][0]);
    EXPECT_EQ(KindOf(Card(2)->CurrentTower()), firstRun[4][1]);
}

TEST_F(TowersTest, ADeckOfOneAlwaysDealsThatCard) {
    StoreDeck({"Wok"});
    StartBattle();
    // With one card each deal is a whole pass, so both hand cards hold the same kind at the same
    // time.
    EXPECT_EQ(KindOf(Card(1)->CurrentTower()), "Wok");
    EXPECT_EQ(KindOf(Card(2)->CurrentTower()), "Wok");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(KindOf(Building().GetCurrentTowerAndUpdate()), "Wok");
}

TEST_F(TowersTest, AnEmptyStoredDeckFallsBackToTheStartingDeckAndSaysWhy) {
    StoreDeck({});
    // The capture has to exist before StartBattle, because the warning is logged while the battle
    // is being set up.
    LogCapture log;
    StartBattle();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no tower card is both unlocked and chosen"));
    std::vector<std::string> deck;
    for (const Ref<Tower>& t : Building().AvailableTowers())
        deck.push_back(KindOf(t.Get()));
    // Compared without sorting: the fallback deck keeps the order of the content's list, and only
    // the deals are shuffled.
    EXPECT_EQ(deck, content->StartingTowers);
    EXPECT_NE(Card(1)->CurrentTower(), nullptr);
    // The saved progress is left as it was.
    EXPECT_EQ(store->GetInt("Axe_Tower_IsOpen", -1), 0);
}

TEST_F(TowersTest, CardIconsAreSpritesDrawnForEachTowerWithAStandInHeadless) {
    StoreDeck({"Axe", "Plate"});
    StartBattle();
    const SpriteAtlas& atlas = Game().GetSystem<RenderSystem>()->Sprites();
    for (const TowerData& tower : content->Towers)
        EXPECT_GE(atlas.Find(tower.Icon), 0) << tower.Icon;
    const std::string icon = Get<Image>("TowerCard1Icon")->Sprite();
    EXPECT_EQ(icon, content->FindTower(KindOf(Card(1)->CurrentTower()))->Icon);
    // The null renderer's stand-in is a disc: solid in the middle, clear in the corner.
    const Sprite& sprite = atlas.Get(atlas.Find(icon));
    // The sprite's uv is a fraction of the atlas, so multiplying by the atlas size gives pixels:
    // 0.25 of an atlas 1024 wide is 256. The offsets 64 and 1 below count from that corner.
    const int x0 = static_cast<int>(sprite.uv.x * atlas.Width());
    const int y0 = static_cast<int>(sprite.uv.y * atlas.Height());
    EXPECT_EQ(atlas.AlphaAt(x0 + 64, y0 + 64), 255);
    EXPECT_EQ(atlas.AlphaAt(x0 + 1, y0 + 1), 0);
}

// ---- Selection ----

TEST_F(TowersTest, TappingCardsSelectsDeselectsAndSwitches) {
    StoreDeck({"Axe", "Plate"});
    StartBattle();
    TowerUIButton* one = Card(1);
    TowerUIButton* two = Card(2);
    EXPECT_FALSE(Building().GridShown());
    EXPECT_EQ(Building().CurrentTower(), nullptr);  // no card selected at start-up

    struct Step {
        TowerUIButton* tap;
        TowerUIButton* selected;
    };
    // The four taps select from nothing, deselect by tapping the selected card, select again, and
    // switch straight to the other card with no deselect between. The grid is shown exactly while
    // a card is selected.
    for (const Step& step : {Step{one, one}, Step{one, nullptr}, Step{one, one}, Step{two, two}}) {
        Tap(step.tap);
        EXPECT_EQ(Building().CurrentButton(), step.selected);
        EXPECT_EQ(Building().GridShown(), step.selected != nullptr);
        EXPECT_EQ(Building().CurrentTower(),
                  step.selected ? step.selected->CurrentTower() : nullptr);
    }
    EXPECT_TRUE(Shown("TowerCard2Frame"));
    EXPECT_FALSE(Shown("TowerCard1Frame"));
}

TEST_F(TowersTest, ASelectedCardHighlightsEveryTowerOfItsKind) {
    StoreDeck({"Axe", "Plate"});
    StartBattle();
    Tower* axe = Place("Axe", 1, 1);
    Tower* plate = Place("Plate", 2, 4);
    // Levels 1 and 9 lie far apart, so a highlight that looked at the level would miss one of the
    // two axes.
    Tower* axe2 = Place("Axe", 3, 9);
    Ticks(1);
    TowerUIButton* axeCard = CardOf("Axe");
    Tap(axeCard);
    EXPECT_TRUE(axe->ShowsCanMerge());
    EXPECT_TRUE(axe2->ShowsCanMerge());  // levels are not compared
    EXPECT_FALSE(plate->ShowsCanMerge());
    Tap(axeCard);
    EXPECT_FALSE(axe->ShowsCanMerge());
}

TEST_F(TowersTest, TooLittleMoneySelectsNothing) {
    StoreDeck({"Axe"});
    StartBattle();
    // Writing the field raises no change event, so the tap itself has to compare price and
    // balance. The test relies on the Axe costing more than 1.
    ResourceManager::Instance->_resource = 1.0f;
    Tap(Card(1));
    EXPECT_EQ(Building().CurrentButton(), nullptr);
    EXPECT_FALSE(Building().GridShown());
}

// ---- Building ----

TEST_F(TowersTest, ABuildPaysClosesTheCellListsTheTowerAndStartsTheMatchOnce) {
    StoreDeck({"Axe", "Plate"});
    StartBattle();
    int starts = 0;
    // Attached before the first build and read after the second, so it catches a repeated start as
    // well as a missing one.
    Loop().OnGameStart.Add([&starts] { ++starts; });
    const std::uint32_t generation = Building().NavMesh()->Generation();

    // A cell tapped with no card selected does nothing.
    Cell(6)->OnTap();
    EXPECT_TRUE(Cell(6)->IsOpen());
    EXPECT_FALSE(Loop().IsGameStart());

    TowerUIButton* card = Card(1);
    // Read before the build, because the card then closes and refills, and its tower would no
    // longer be the one that was built.
    const std::string kind = KindOf(card->CurrentTower());
    card->_currentCost = 70;  // what the card asks now, not the record's price
    Tower* tower = Build(card, 6, 2);
    ASSERT_NE(tower, nullptr);
    // The battle starts with 1000 and the card asks 70, which leaves 930.
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), 930.0f);
    EXPECT_FALSE(Cell(6)->IsOpen());
    EXPECT_FALSE(Cell(6)->_collider->Enabled());
    EXPECT_EQ(KindOf(tower), kind);
    EXPECT_EQ(tower->CurrentLevel(), 2);
    EXPECT_EQ(tower->Cell(), Cell(6));
    // Only growth is asked for here. The test of a tower's death pins the number of rebuilds to
    // exactly one.
    EXPECT_GT(Building().NavMesh()->Generation(), generation);
    EXPECT_FALSE(Building().GridShown());
    EXPECT_EQ(Building().CurrentButton(), nullptr);
    EXPECT_TRUE(Loop().IsGameStart());

    Ticks(30);  // the card closes and refills
    ASSERT_NE(card->CurrentTower(), nullptr);
    Build(card, 7, 1);
    EXPECT_EQ(Building().SpawnedTowerLinks().size(), 2u);
    EXPECT_EQ(starts, 1);
}

TEST_F(TowersTest, AFullRowClosesTheRoadAndADeadTowerReopensItAndItsCell) {
    StoreDeck({"Axe"});
    StartBattle();
    EXPECT_EQ(OpponentRoad(), NavPathStatus::Complete);
    std::vector<Tower*> row;
    for (int n = 5; n <= 8; ++n) {
        // The two cards take turns: cells 5, 6, 7 and 8 use cards 2, 1, 2 and 1. The 30 ticks
        // after each build give the used card time to close and refill.
        row.push_back(Build(Card(n % 2 + 1), n, 1));
        Ticks(30);
    }
    // Four cells make a full row, so with 5 to 8 taken no gap is left and the path ends short of
    // its goal.
    EXPECT_EQ(OpponentRoad(), NavPathStatus::Partial);

    // Hidden and shown again, the tower still hears its death once: one rebuild, not two.
    row[1]->GetGameObject()->SetActive(false);
    row[1]->GetGameObject()->SetActive(true);
    // Read after the tower was hidden and shown, so a rebuild caused by that is not counted. If
    // showing it had added a second death handler, the check below would see the generation rise
    // by two.
    const std::uint32_t generation = Building().NavMesh()->Generation();
    row[1]->GetPlayerHealth()->GetDamage(1.0e6f);
    // Compared before any tick: the rebuild runs inside the damage call itself. The cell and the
    // list are looked at one tick later.
    EXPECT_EQ(Building().NavMesh()->Generation(), generation + 1);
    Ticks(1);
    EXPECT_EQ(OpponentRoad(), NavPathStatus::Complete);
    EXPECT_TRUE(Cell(6)->IsOpen());
    EXPECT_TRUE(Cell(6)->_collider->Enabled());
    EXPECT_EQ(Building().SpawnedTowerLinks().size(), 3u);
    // The freed cell takes a new tower.
    EXPECT_NE(Build(Card(1), 6, 1), nullptr);
    EXPECT_FALSE(Cell(6)->IsOpen());
}

// The build and the merge pay the card's current price, tested as they pay: exactly the price
// buys; one short (after units were bought, or after magic raised the price) buys nothing, keeps
// the card selected and punches it.
TEST_F(TowersTest, ABuildOrMergePaysTheCurrentPriceOnlyWhenTheBalanceCoversIt) {
    struct Case {
        const char* what;
        bool merge;
        // The price is set twice because it can change between the tap on the card and the tap on
        // the cell or tower. Only the second price is held against the balance and paid.
        int priceAtSelection, priceAtTap;
        float balance;
        bool buys;
    };
    // In the raised build row the balance of 34 would cover the 30 asked at selection, but the tap
    // asks 45, so nothing is bought and 34 stays. In the lowered row 20 pays 20 and leaves 0.
    const Case cases[] = {
        {"build at exactly the price", false, 35, 35, 35.0f, true},
        {"build one short", false, 35, 35, 34.0f, false},
        {"build after magic raised the price", false, 30, 45, 34.0f, false},
        {"build after magic lowered the price", false, 40, 20, 20.0f, true},
        {"merge at exactly the price", true, 35, 35, 35.0f, true},
        {"merge one short", true, 35, 35, 34.0f, false},
        {"merge after magic raised the price", true, 30, 45, 44.0f, false},
        {"merge at the raised price", true, 30, 45, 45.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old engine goes first, so nothing of the previous row is alive while the deck is
        // stored and the next battle starts.
        engine.reset();
        StoreDeck({"Axe"});
        StartBattle();
        // Place does not start the match, which is why the merge rows still expect it not to be
        // running at the end.
        Tower* standing = c.merge ? Place("Axe", 2, 1) : nullptr;
        Ticks(1);
        TowerUIButton* card = Card(1);
        card->_currentCost = c.priceAtSelection;
        // 1000 covers each selection price in the table, so the card is always selected. The
        // balance under test is set only after that, since a poor balance would refuse the
        // selection itself.
        ResourceManager::Instance->_resource = 1000.0f;
        Tap(card);
        ASSERT_EQ(Building().CurrentButton(), card);
        card->_currentCost = c.priceAtTap;
        ResourceManager::Instance->_resource = c.balance;
        card->GetTransform()->SetLocalScale(glm::vec3(1.0f));
        if (c.merge) {
            standing->OnTap();
        } else {
            Cell(6)->OnTap();
        }
        Ticks(1);
        const float left = c.buys ? c.balance - static_cast<float>(c.priceAtTap) : c.balance;
        EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), left);
        // A merge swaps one tower for another, so the list holds one entry whether it buys or not.
        // A build goes from none to one.
        EXPECT_EQ(Building().SpawnedTowerLinks().size(), c.merge || c.buys ? 1u : 0u);
        if (c.merge) {
            // A merge makes a new tower object, so identity tells it from a refusal. The old tower
            // may be gone by now: its pointer is only compared, not followed.
            EXPECT_EQ(Building().SpawnedTowerLinks().front().Get() != standing, c.buys);
        } else {
            EXPECT_EQ(Cell(6)->IsOpen(), !c.buys);
        }
        EXPECT_EQ(Building().CurrentButton() == card, !c.buys);
        EXPECT_EQ(Building().GridShown(), !c.buys);
        // The refusal's punch: the card is scaled away from rest.
        if (!c.buys) {
            EXPECT_NE(card->GetTransform()->LocalScale(), glm::vec3(1.0f));
        }
        EXPECT_EQ(Loop().IsGameStart(), c.buys && !c.merge);
    }
}

// Behind the VS banner only the tower card plays: a unit or magic card takes no tap and costs
// nothing, and the banner lets taps through to the front row under it.
TEST_F(TowersTest, BeforeTheMatchOnlyTheTowerCardPlaysAndTheFrontRowTakesTaps) {
    // Each front cell gets a battle of its own, because the first build starts the match and ends
    // the state under test.
    for (int n : {9, 10, 11, 12}) {
        SCOPED_TRACE(n);
        engine.reset();
        StoreDeck({"Axe"});
        StartBattle();
        InputSystem& input = *Game().GetSystem<InputSystem>();
        // The taps go through the input system at a point on the screen instead of calling OnTap,
        // so anything lying over the target could take them. The flag picks a scene object or a UI
        // element.
        auto tap = [&](const std::string& name, bool object) {
            const auto at = object ? input.FindObjectPoint(name) : input.FindUiPoint(name);
            ASSERT_TRUE(at) << name;
            input.Tap(*at);
            Ticks(1);
        };
        ASSERT_TRUE(Shown("VS"));
        tap("UnitCard1", false);
        tap("MagicCard", false);
        Ticks(30);
        EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), 1000.0f);
        EXPECT_TRUE(PlayerBotSpawner::Instance->SpawnedBotLinks().empty());
        EXPECT_FALSE(Loop().IsGameStart());

        tap("TowerCard1", false);
        tap("PlayerCell" + std::to_string(n), true);
        EXPECT_FALSE(Cell(n)->IsOpen());
        EXPECT_EQ(Building().SpawnedTowerLinks().size(), 1u);
        EXPECT_TRUE(Loop().IsGameStart());
    }
}

// ---- Merging ----

TEST_F(TowersTest, MergesAddLevelsUpToTheCapAndRefuseAtMaxMergeLevel) {
    struct Case {
        int maxMerge, cardLevel, towerLevel;
        bool merges;
        int level;
    };
    // 3 + 2 reaches the cap of 5 exactly, and 4 + 8 = 12 is cut to 10. In the last two rows one
    // side already stands at the cap of 6, first the tower and then the card, so the merge is
    // refused and the tower keeps its level.
    const Case cases[] = {
        {5, 3, 2, true, 5}, {10, 4, 8, true, 10}, {6, 2, 6, false, 6}, {6, 6, 1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cardLevel << " + " << c.towerLevel);
        engine.reset();
        StoreDeck({"Axe"});
        content->FindTower("Axe")->MaxMergeLevel = c.maxMerge;
        StartBattle();
        // Place takes nothing from the bank, so the money check below can start from the full
        // 1000.
        Tower* standing = Place("Axe", 2, c.towerLevel);
        Ticks(1);
        TowerUIButton* card = Card(1);
        card->_currentLevel = c.cardLevel;
        Tap(card);
        // The highlight goes by kind alone. It also shows in the rows where the cap refuses the
        // merge, so it does not promise that the tap will succeed.
        EXPECT_TRUE(standing->ShowsCanMerge());
        standing->OnTap();
        Ticks(1);
        ASSERT_EQ(Building().SpawnedTowerLinks().size(), 1u);
        Tower* result = Building().SpawnedTowerLinks().front().Get();
        EXPECT_EQ(result->CurrentLevel(), c.level);
        EXPECT_EQ(result != standing, c.merges);
        EXPECT_EQ(result->Cell(), Cell(2));
        EXPECT_FALSE(Cell(2)->IsOpen());
        EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(),
                        c.merges ? 1000.0f - static_cast<float>(card->CurrentCost()) : 1000.0f);
        // A refused merge keeps the card selected.
        EXPECT_EQ(Building().CurrentButton() == card, !c.merges);
    }
}

TEST_F(TowersTest, TheStageChangesAtTheVisualLevels) {
    StoreDeck({"Axe"});
    StartBattle();
    const TowerData& axe = *content->FindTower("Axe");
    struct Case {
        int level, stage;
    };
    // Both sides of each threshold are tried: one level below it still shows the earlier stage,
    // and the threshold level itself shows the next.
    const Case cases[] = {{1, 0},
                          {axe.LevelToChangeVisualFirst - 1, 0},
                          {axe.LevelToChangeVisualFirst, 1},
                          {axe.LevelToChangeVisualSecond - 1, 1},
                          {axe.LevelToChangeVisualSecond, 2}};
    int n = 1;
    for (const Case& c : cases) {
        // The counter gives the five towers cells 1 to 5 and leaves cell 9 free for the merge
        // below.
        Tower* tower = Place("Axe", n++, c.level);
        ASSERT_NE(tower->CurrentVisual(), nullptr);
        // Stages count from 0 here and from 1 in the object names, so stage 1 is named Stage2.
        EXPECT_EQ(tower->CurrentVisual()->Name(), "Stage" + std::to_string(c.stage + 1))
            << "level " << c.level;
        EXPECT_EQ(LevelLabel(tower, c.stage), std::to_string(c.level));
    }
    // A merge across a band shows the next stage.
    Tower* standing = Place("Axe", 9, 1);
    Ticks(1);
    // The card's level plus the standing tower's 1 lands exactly on the first threshold, the
    // lowest level that shows the second stage.
    Card(1)->_currentLevel = axe.LevelToChangeVisualFirst - 1;
    Tap(Card(1));
    standing->OnTap();
    Ticks(1);
    EXPECT_EQ(Building().SpawnedTowerLinks().back()->CurrentVisual()->Name(), "Stage2");
}

TEST_F(TowersTest, MergingATowerIntoItselfDoesNothing) {
    StoreDeck({"Axe"});
    StartBattle();
    Tower* tower = Place("Axe", 3, 2);
    Ticks(1);
    // Source and target are the same object here. An ordinary merge replaces the standing tower,
    // so without a check for this case the tower would be removed in favour of itself.
    MergeManager::Instance->SelectTower(tower);
    MergeManager::Instance->SpawnMergeTower(tower, tower->GetTransform()->Position());
    Ticks(1);
    ASSERT_EQ(Building().SpawnedTowerLinks().size(), 1u);
    EXPECT_EQ(Building().SpawnedTowerLinks().front().Get(), tower);
    EXPECT_FALSE(Cell(3)->IsOpen());
}

// ---- Nearest tower ----

TEST_F(TowersTest, TheNearestTowerKeepsADistanceOfZeroAndTiesGoToTheLaterTower) {
    StoreDeck({"Axe"});
    StartBattle();
    EXPECT_EQ(Building().GetClosestTower({0, 0, 0}), nullptr);
    Tower* first = Place("Axe", 1, 1);
    Tower* second = Place("Axe", 2, 1);
    const glm::vec3 a = first->GetTransform()->Position();
    const glm::vec3 b = second->GetTransform()->Position();
    // The point is the tower's own position, so the best distance is 0, which must count as a real
    // result and not as nothing found yet.
    EXPECT_EQ(Building().GetClosestTower(a), first);
    // The midpoint is equally far from both towers, and moving it along z keeps the tie because
    // the two cells lie side by side. An equal distance found later replaces the earlier one.
    EXPECT_EQ(Building().GetClosestTower(0.5f * (a + b) + glm::vec3(0, 0, 30)), second);
}

}  // namespace
}  // namespace ps::test
