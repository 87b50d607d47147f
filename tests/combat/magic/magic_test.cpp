// Magic on the real battle scene, headless: the deal cycle of both sides, every effect the
// content can hold on a field set up for it, heal order, draws with replacement, the timed buffs
// the units read, and enrage.
#include <functional>
#include <set>
#include <string>

#include <fstream>

#include <nlohmann/json.hpp>

#include "combat/magic/magic_fixture.h"
#include "combat/towers/enemy_building_manager.h"
#include "platform/core/timed_destroy.h"
#include "platform/trace/trace.h"
#include "support/trace_lines.h"

namespace ps::test {
namespace {

using MT = MagicType;
using DT = DestinationType;
using CT = MagicCountType;

// ---- The deal ----

TEST_F(MagicTest, TheCycleDealsFromItsEndAndRepeatsTheLastMagicAtANewCycle) {
    // Three records make the shortest cycle in which a use, a skip, the refill and the repeat can
    // each be told apart.
    Magic& a = Record(MakeMagic(MT::PassiveIncome, DT::Hand, CT::None));
    Magic& b = Record(MakeMagic(MT::PassiveIncome, DT::Hand, CT::None));
    Magic& c = Record(MakeMagic(MT::PassiveIncome, DT::Hand, CT::None));
    StartWithMagic({&a, &b, &c});
    PlayerMagicManager& m = PlayerMagic();
    int updates = 0;
    // The listener joins after StartWithMagic, so the deals made there are not counted and the
    // total at the end covers just the four calls below.
    m.OnMagicUpdate.Add([&] { ++updates; });
    // The first cycle shuffled to C, A, B.
    m._magicQueue = {&c, &a, &b};
    // The magic on offer mirrors the back of the queue. Since the line above replaces the shuffled
    // queue, this field has to be replaced with it, or the two would disagree.
    m._currentMagic = &b;

    // From {C, A, B} the use of B leaves {C, A} and offers A, the skip of A leaves {C} and offers
    // C, and the use of C empties the queue.
    m.UseCurrentMagic(b);
    EXPECT_EQ(m.CurrentMagic(), &a);
    m.SkipCurrentMagic(a);  // a skip leaves the cycle like a use
    EXPECT_EQ(m.CurrentMagic(), &c);
    m.UseCurrentMagic(c);
    // The cycle ran out: a fresh one of the whole set, and C is offered again.
    EXPECT_EQ(m.CurrentMagic(), &c);
    // The refill holds all three although C is already on offer: C is part of the new cycle, not
    // an extra deal on top of it.
    ASSERT_EQ(m.MagicQueue().size(), 3u);
    // Membership is checked by counting because the new cycle is shuffled and its order is not
    // fixed.
    for (const Magic* x : {&a, &b, &c})
        EXPECT_EQ(std::count(m.MagicQueue().begin(), m.MagicQueue().end(), x), 1);
    // Using the repeated C has to take its one entry out of the new cycle. Otherwise C would come
    // a third time before A and B had their turn.
    m.UseCurrentMagic(c);
    ASSERT_EQ(m.MagicQueue().size(), 2u);
    EXPECT_EQ(std::count(m.MagicQueue().begin(), m.MagicQueue().end(), &c), 0);
    // A and B are left in either order, so the offer is compared with the queue's end and not with
    // a named magic.
    EXPECT_EQ(m.CurrentMagic(), m.MagicQueue().back());
    // One update for each magic that left: B used, A skipped, C used, C used again. The refill
    // adds no update of its own.
    EXPECT_EQ(updates, 4);
}

TEST_F(MagicTest, ARecordListedTwiceComesTwiceAndASetOfOneForever) {
    Magic& a = Record(MakeMagic(MT::PassiveIncome, DT::Hand, CT::None));
    Magic& b = Record(MakeMagic(MT::PassiveIncome, DT::Hand, CT::None));
    // The player's list names A twice and the opponent's set holds B alone, so one battle covers
    // both the duplicate and the smallest cycle.
    StartWithMagic({&a, &a, &b}, {&b});
    // Entries are kept as listed and not merged by record, so listing a magic twice doubles its
    // share of the cycle.
    EXPECT_EQ(std::count(PlayerMagic().MagicQueue().begin(), PlayerMagic().MagicQueue().end(), &a),
              2);
    for (int i = 0; i < 5; ++i) {
        // With one entry, each activation empties the cycle and the refill deals B again. This
        // looks before each cast, and the check after the loop covers the deal that follows the
        // fifth.
        ASSERT_EQ(EnemyMagic().CurrentMagic(), &b);
        EnemyMagic().MaigcInHand()->Activate();
    }
    EXPECT_EQ(EnemyMagic().MaigcInHand()->Magic(), &b);
}

// An empty set deals nothing: no card, no crash, no tap taken; the opponent's card holds none.
TEST_F(MagicTest, AnEmptySetDealsNoMagicAndTheCardStaysClosed) {
    StartWithMagic({});
    // The opponent's set is emptied explicitly, so the checks below do not depend on what
    // StartWithMagic gives that side when no second list is passed.
    EnemyMagic().SetEnemyMagic({});
    EXPECT_EQ(PlayerMagic().CurrentMagic(), nullptr);
    EXPECT_EQ(EnemyMagic().MaigcInHand()->Magic(), nullptr);
    // Activating a card that holds no magic has to be harmless, since there is no record to cast.
    EnemyMagic().MaigcInHand()->Activate();
    Loop().SetGameStart();
    // The card gets thirty seconds of a started match in which it could open. Checking it right
    // after the start would prove little.
    Ticks(kSecond * 30);
    EXPECT_EQ(MagicCard().CurrentState(), MagicButton::State::Closed);
    EXPECT_EQ(MagicCard().GetTransform()->LocalScale(), glm::vec3(0.0f));
    // The balance is read after the wait and right before the click, so whatever it did during
    // those thirty seconds cannot hide or fake a charge.
    const float balance = ResourceManager::Instance->Resource();
    MagicCard().Click();
    EXPECT_EQ(ResourceManager::Instance->Resource(), balance);
}

// The opponent's card holds the level's first magic before the first frame, whichever of the
// card and the level set-up starts first.
TEST_F(MagicTest, TheOpponentsCardFollowsEveryDealOfItsManager) {
    Magic& a = Record(MakeMagic(MT::PassiveIncome, DT::Hand, CT::None));
    Magic& b = Record(MakeMagic(MT::PassiveIncome, DT::Hand, CT::None));
    // With two magics the first deal depends on the shuffle, so the card is compared with its
    // manager's current magic and not with a fixed record.
    StartWithMagic({&a}, {&a, &b});
    EnemyMagicHand* card = EnemyMagic().MaigcInHand();
    ASSERT_NE(card->Magic(), nullptr);
    EXPECT_EQ(card->Magic(), EnemyMagic().CurrentMagic());
    // A new set is dealt within the call: no tick runs before the check, so the card has to follow
    // the manager at once.
    EnemyMagic().SetEnemyMagic({&b});
    EXPECT_EQ(card->Magic(), &b);
}

// ---- Effects ----

struct EffectCase {
    // It is both the key for FindMagic and the name struck off the list of untested records. The
    // same record may appear in two cases, one for each side.
    const char* record;  // in the fixture
    bool player;         // which side casts it
    // Both shots are of the casting side. The type is fixed here so that the generic lambdas of
    // the table can all be stored in one array.
    std::function<void(const SideShot& before, const SideShot& after)> check;
};

void ExpectHealed(const std::vector<float>& before, const std::vector<float>& after, float by) {
    // The loop indexes both lists by the size of one, so a target that appeared or vanished during
    // the cast has to stop it here. The assertion leaves this helper only, and the calling test
    // goes on.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], before[i] + by, 1e-4f) << "target " << i;
}
void ExpectSame(const std::vector<float>& before, const std::vector<float>& after) {
    ExpectHealed(before, after, 0.0f);
}

// The magic is taken by value, so the edit changes a copy, and a record with an unusual field can
// be built inside a single expression.
Magic With(Magic m, std::function<void(Magic&)> edit) {
    edit(m);
    return m;
}

// Every combination of type, destination, count and entity type the content loader accepts,
// read by the loader from a fixture and cast on both sides, with the values after the cast. The
// Random draws are with replacement, so only sums are fixed.
TEST_F(MagicTest, EveryEffectReachesItsTargetsOnBothSides) {
    using V = std::vector<int>;
    const EffectCase cases[] = {
        {"Level Hand All", true,
         [](auto& b, auto& a) {
             EXPECT_EQ(Gain(b.cardLevels, a.cardLevels), (V{1, 1}));
         }},
        {"Level Hand Random 3", true,
         [](auto& b, auto& a) { EXPECT_EQ(Sum(a.cardLevels) - Sum(b.cardLevels), 3); }},
        {"Level Field All", true,
         [](auto& b, auto& a) {
             EXPECT_EQ(Gain(b.towerLevels, a.towerLevels), (V{1, 1}));
             // Field magic must not leak into the hand: the cards keep their levels while the
             // placed towers gain.
             EXPECT_EQ(a.cardLevels, b.cardLevels);
         }},
        // Three draws over two towers: one of them gains twice.
        {"Level Field Random 3", true,
         [](auto& b, auto& a) {
             const V gain = Gain(b.towerLevels, a.towerLevels);
             EXPECT_EQ(Sum(gain), 3);
             EXPECT_GE(*std::max_element(gain.begin(), gain.end()), 2);
         }},
        {"LevelAndCost All", true,
         [](auto&, auto& a) {
             // The cards start at level 2 and price 10: the level doubles to 4 and the price grows
             // by half to 15.
             EXPECT_EQ(a.cardLevels, (V{4, 4}));
             EXPECT_EQ(a.cardCosts, (V{15, 15}));
         }},
        {"LevelAndCost Random 1", true,
         [](auto&, auto& a) {
             // One card is drawn and the other stays as it was, whichever it is: levels 4 + 2 = 6
             // and prices 15 + 10 = 25.
             EXPECT_EQ(Sum(a.cardLevels), 6);
             EXPECT_EQ(Sum(a.cardCosts), 25);
         }},
        {"PassiveIncome", true,
         [](auto& b, auto& a) { EXPECT_FLOAT_EQ(a.income, b.income + 1.5f); }},
        {"BuffFirerate", true,
         [](auto&, auto& a) {
             // The fire rate value multiplies the wait between strikes, so 0.5 means twice as
             // fast. The speed is checked too, as the two buffs must not set each other's
             // multiplier.
             EXPECT_FLOAT_EQ(a.firerate, 0.5f);
             EXPECT_FLOAT_EQ(a.speed, 1.0f);
         }},
        {"BuffSpeed", true,
         [](auto&, auto& a) {
             EXPECT_FLOAT_EQ(a.speed, 2.0f);
             EXPECT_FLOAT_EQ(a.firerate, 1.0f);
         }},
        {"Heal Tower", true,
         [](auto& b, auto& a) {
             ExpectHealed(b.towerHealth, a.towerHealth, 0.25f);
             ExpectSame(b.unitHealth, a.unitHealth);
             EXPECT_FLOAT_EQ(a.baseHealth, b.baseHealth);
         }},
        {"Heal Bot", true,
         [](auto& b, auto& a) {
             ExpectSame(b.towerHealth, a.towerHealth);
             ExpectHealed(b.unitHealth, a.unitHealth, 0.25f);
             EXPECT_FLOAT_EQ(a.baseHealth, b.baseHealth);
         }},
        {"Heal All", true,
         [](auto& b, auto& a) {
             ExpectHealed(b.towerHealth, a.towerHealth, 0.25f);
             ExpectHealed(b.unitHealth, a.unitHealth, 0.25f);
             EXPECT_NEAR(a.baseHealth, b.baseHealth + 0.25f, 1e-4f);
         }},
        {"Power Hand All", true,
         [](auto& b, auto& a) {
             // Each portion of this record adds 2 power, so the three random draws of the next
             // case add 6 in total however they fall.
             EXPECT_EQ(Gain(b.unitCardPower, a.unitCardPower), (V{2, 2}));
         }},
        {"Power Hand Random 3", true,
         [](auto& b, auto& a) { EXPECT_EQ(Sum(a.unitCardPower) - Sum(b.unitCardPower), 6); }},
        {"Power Field All", true,
         [](auto& b, auto& a) {
             EXPECT_EQ(Gain(b.unitPower, a.unitPower), (V{2, 2}));
             EXPECT_EQ(a.unitCardPower, b.unitCardPower);
         }},
        {"Power Field Random 3", true,
         [](auto& b, auto& a) { EXPECT_EQ(Sum(a.unitPower) - Sum(b.unitPower), 6); }},
        {"Count Hand All", true,
         [](auto& b, auto& a) {
             // Each portion adds 3 units to a card, so two random draws add 6, whether they hit
             // one card or both.
             EXPECT_EQ(Gain(b.unitCardCount, a.unitCardCount), (V{3, 3}));
         }},
        {"Count Hand Random 2", true,
         [](auto& b, auto& a) { EXPECT_EQ(Sum(a.unitCardCount) - Sum(b.unitCardCount), 6); }},

        {"Level Field All", false,
         [](auto& b, auto& a) {
             EXPECT_EQ(Gain(b.towerLevels, a.towerLevels), (V{1, 1}));
         }},
        {"Level Field Random 3", false,
         [](auto& b, auto& a) {
             const V gain = Gain(b.towerLevels, a.towerLevels);
             EXPECT_EQ(Sum(gain), 3);
             EXPECT_GE(*std::max_element(gain.begin(), gain.end()), 2);
         }},
        {"PassiveIncome", false,
         [](auto& b, auto& a) { EXPECT_FLOAT_EQ(a.income, b.income + 1.5f); }},
        {"BuffFirerate", false, [](auto&, auto& a) { EXPECT_FLOAT_EQ(a.firerate, 0.5f); }},
        {"BuffSpeed", false, [](auto&, auto& a) { EXPECT_FLOAT_EQ(a.speed, 2.0f); }},
        {"Heal All", false,
         [](auto& b, auto& a) {
             ExpectHealed(b.towerHealth, a.towerHealth, 0.25f);
             ExpectHealed(b.unitHealth, a.unitHealth, 0.25f);
             EXPECT_NEAR(a.baseHealth, b.baseHealth + 0.25f, 1e-4f);
         }},
        {"Heal Bot", false,
         [](auto& b, auto& a) {
             ExpectSame(b.towerHealth, a.towerHealth);
             ExpectHealed(b.unitHealth, a.unitHealth, 0.25f);
         }},
        {"Power Field All", false,
         [](auto& b, auto& a) {
             EXPECT_EQ(Gain(b.unitPower, a.unitPower), (V{2, 2}));
         }},
        {"Power Field Random 3", false,
         [](auto& b, auto& a) { EXPECT_EQ(Sum(a.unitPower) - Sum(b.unitPower), 6); }},
        {"Power Hand Random 3", false,
         [](auto& b, auto& a) { EXPECT_EQ(Sum(a.unitCardPower) - Sum(b.unitCardPower), 6); }},
        {"Count Hand All", false,
         [](auto& b, auto& a) {
             EXPECT_EQ(Gain(b.unitCardCount, a.unitCardCount), (V{3, 3}));
         }},
        {"Count Hand Random 2", false,
         [](auto& b, auto& a) { EXPECT_EQ(Sum(a.unitCardCount) - Sum(b.unitCardCount), 6); }},
        {"Power Hand All", false,
         [](auto& b, auto& a) {
             EXPECT_EQ(Gain(b.unitCardPower, a.unitCardPower), (V{2, 2}));
         }},
        {"Heal Tower", false,
         [](auto& b, auto& a) {
             ExpectHealed(b.towerHealth, a.towerHealth, 0.25f);
             ExpectSame(b.unitHealth, a.unitHealth);
             EXPECT_FLOAT_EQ(a.baseHealth, b.baseHealth);
         }},
    };
    ASSERT_EQ(LoadMagicFixture(), "");
    // Every fixture record starts as untested and each case strikes its own name off, so a record
    // added to the fixture without a case fails the test at the end.
    std::set<std::string> untested = fixtureNames;
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(std::string(c.player ? "player " : "enemy ") + c.record);
        untested.erase(c.record);
        const Magic* magic = content->FindMagic(c.record);
        ASSERT_NE(magic, nullptr);
        // Battle and field are set up anew for each case. Without that, earlier casts would add up
        // and the fixed values expected of the other side would no longer hold.
        StartWithMagic({magic}, {magic});
        SetUpField();
        const SideShot before = c.player ? PlayerShot() : EnemyShot();
        if (c.player) {
            PlayerMagic().UseCurrentMagic(*magic);
        } else {
            // The opponent casts through its card in hand, which takes the manager's current
            // magic. With a single record in the set that is the one under test.
            EnemyMagic().MaigcInHand()->Activate();
        }
        const SideShot after = c.player ? PlayerShot() : EnemyShot();
        c.check(before, after);
        // The other side is untouched.
        const SideShot other = c.player ? EnemyShot() : PlayerShot();
        EXPECT_EQ(other.towerLevels, (std::vector<int>{1, 2}));
        EXPECT_EQ(other.unitPower, (std::vector<int>{1, 1}));
        // One product watches both multipliers: a speed buff leaking over would make it 2, a fire
        // rate buff 0.5.
        EXPECT_FLOAT_EQ(other.speed * other.firerate, 1.0f);
    }
    // The message is built only when the check fails, that is when the set holds something, so
    // reading its first element is valid there.
    EXPECT_TRUE(untested.empty()) << "a fixture record no case casts: " << *untested.begin();
}

// The opponent's tower cards, dealt from its level's deck, take hand magic: every card a level,
// then three draws that double the level and scale the price by 1.5, truncated.
TEST_F(MagicTest, OpponentTowerCardsTakeLevelAndCostMagic) {
    Magic& all = Record(MakeMagic(MT::Level, DT::Hand, CT::All));
    // This record is in neither side's set. It is handed straight to UseCurrentMagic below, so no
    // deal has to bring it up.
    Magic& drawn = Record(MakeMagic(MT::LevelAndCost, DT::Hand, CT::Random, 3));
    StartWithMagic({&all}, {&all});
    const auto& hand = EnemyBuildingManager::Instance->TowersInHand();
    ASSERT_EQ(hand.size(), 2u);
    // The magic manager keeps its own list of the hand's cards. If it were filled short, magic
    // would miss cards without any other sign.
    ASSERT_EQ(EnemyMagic()._towersInHand.size(), hand.size());
    std::vector<int> levels, costs;
    for (const auto& card : hand) {
        ASSERT_NE(card->CurrentTower(), nullptr);
        levels.push_back(card->CurrentLevel());
        costs.push_back(card->CurrentCost());
    }
    EnemyMagic().UseCurrentMagic(all);
    for (std::size_t i = 0; i < hand.size(); ++i)
        EXPECT_EQ(hand[i]->CurrentLevel(), levels[i] + 1) << i;
    EnemyMagic().UseCurrentMagic(drawn);
    int draws = 0;
    // Which card was drawn is random, so the draws are worked out from the result: starting one
    // level up from the first magic, the level is doubled until it reaches the card's, and the
    // price is scaled along with it.
    for (std::size_t i = 0; i < hand.size(); ++i) {
        int level = levels[i] + 1, cost = costs[i];
        // The count of draws runs across all cards and also bounds the loop. A level that no
        // doubling reaches is overshot and fails the comparison below.
        while (hand[i]->CurrentLevel() > level && draws < 3) {
            level *= 2;
            // The price is truncated after every draw, not once at the end: a price of 5 drawn
            // twice goes 5, 7, 10, while 5 × 2.25 truncated once would give 11.
            cost = static_cast<int>(static_cast<float>(cost) * 1.5f);
            ++draws;
        }
        EXPECT_EQ(hand[i]->CurrentLevel(), level) << i;
        EXPECT_EQ(hand[i]->CurrentCost(), cost) << i;
    }
    EXPECT_EQ(draws, 3);
}

TEST_F(MagicTest, NothingOnTheFieldMeansNothingHappensButTheMagicIsUsedUp) {
    // A random count of three over an empty field is the delicate one: there is nothing to draw
    // from, so no index may be picked.
    Magic& level = Record(MakeMagic(MT::Level, DT::Field, CT::Random, 3));
    Magic& enrage = Record(MakeMagic(MT::Power, DT::Field, CT::All));
    Magic& count = Record(MakeMagic(MT::Count, DT::Field, CT::All));
    StartWithMagic({&level, &enrage, &count});
    int updates = 0;
    PlayerMagic().OnMagicUpdate.Add([&] { ++updates; });
    const SideShot before = PlayerShot();
    for (Magic* m : {&level, &enrage, &count})
        PlayerMagic().UseCurrentMagic(*m);
    const SideShot after = PlayerShot();
    // A cast without targets still leaves the cycle and is announced like any other.
    EXPECT_EQ(updates, 3);
    // Field magic that finds no target does not fall back to the cards in hand.
    EXPECT_EQ(after.cardLevels, before.cardLevels);
    EXPECT_EQ(after.unitCardCount, before.unitCardCount);
    EXPECT_TRUE(after.towerLevels.empty() && after.unitPower.empty());
}

TEST_F(MagicTest, HealAllReachesUnitsThenTowersThenTheBase) {
    // The destination says Hand, yet the heal lands on the field: for this type the entity type
    // selects the targets.
    Magic& heal = Record(With(MakeMagic(MT::Heal, DT::Hand, CT::None),
                              [](Magic& m) { m.MagicEntityType = MagicEntityType::All; }));
    StartWithMagic({&heal});
    SetUpField();
    std::vector<std::string> order;
    auto listen = [&](HealthBase* h, std::string who) {
        // The name is captured by value because the parameter ends with this call, while the list
        // is captured by reference so that all listeners write into one order.
        h->OnHealthChangePercent.Add([&order, who](float) { order.push_back(who); });
    };
    for (auto& t : Building().SpawnedTowerLinks())
        listen(t->GetPlayerHealth(), "tower");
    for (auto& u : Spawner().SpawnedBotLinks())
        listen(u->GetPlayerHealth(), "unit");
    listen(PlayerMagic()._playerBase->_playerHealth.Get(), "base");
    PlayerMagic().UseCurrentMagic(heal);
    EXPECT_EQ(order, (std::vector<std::string>{"unit", "unit", "tower", "tower", "base"}));
    // A burst where each heal landed.
    std::vector<TimedDestroy*> bursts;
    Game().Scenes().ActiveScene()->FindObjectsOfType(bursts);
    EXPECT_EQ(std::count_if(bursts.begin(), bursts.end(),
                            [](TimedDestroy* e) {
                                // This tests that the name starts with the prefix, whatever
                                // follows it.
                                return e->GetGameObject()->Name().rfind("HealFX", 0) == 0;
                            }),
              5);
}

// The opponent's cast, as its decision maker makes it, is traced with its side, type and the
// targets it reached: here two units, two towers and the base.
TEST_F(MagicTest, ACastIsTracedWithItsSideTypeAndTargets) {
    std::string error;
    const auto path = dir / "trace.jsonl";
    auto trace = MatchTrace::Open(Game(), path, error);
    ASSERT_TRUE(trace) << error;
    // The game owns the trace from here on and the local pointer is empty, so the test reads the
    // result through the file's path.
    Game().AddSystem(std::move(trace));
    Magic& heal = Record(With(MakeMagic(MT::Heal, DT::Hand, CT::None),
                              [](Magic& m) { m.MagicEntityType = MagicEntityType::All; }));
    StartWithMagic({&heal}, {&heal});
    SetUpField();
    // The opponent casts first, which fixes the order of the two lines checked below.
    EnemyMagic().MaigcInHand()->Activate();
    PlayerMagic().UseCurrentMagic(heal);
    std::vector<nlohmann::json> casts;
    for (const nlohmann::json& e : test::ReadTraceLines(path)) {
        // The trace also records other events of the match, so the casts are picked out before
        // they are counted.
        if (e["event"] == "magic") casts.push_back(e);
    }
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_EQ(casts[0]["side"], "enemy");
    EXPECT_EQ(casts[1]["side"], "player");
    for (const nlohmann::json& e : casts) {
        EXPECT_EQ(e["type"], "Heal");
        EXPECT_EQ(e["name"], heal.Name);
        EXPECT_EQ(e["targets"], 5);
    }
}

// ---- Buffs ----

TEST_F(MagicTest, ASecondSpeedBuffReplacesTheFirstAndEndsFromItsOwnStart) {
    StartWithMagic({});
    BotPlayer* unit = SendPlayer("Egg", 1);
    Enemy* enemy = SendEnemy("Egg", 1);
    const float walk = unit->_speedBase;
    PlayerBuffs().SetSpeedBuff(2.0f, 5.0f);
    // The opponent gets the same first buff and no second one, so it shows when the first would
    // have ended.
    EnemyBuffs().SetSpeedBuff(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(unit->_agent->Speed(), walk * 2.0f);
    EXPECT_FLOAT_EQ(enemy->_agent->Speed(), enemy->_speedBase * 2.0f);
    EXPECT_EQ(EffectsOn(*unit, "SpeedFX"), 1);
    Ticks(3 * kSecond);
    PlayerBuffs().SetSpeedBuff(1.5f, 5.0f);
    // The new multiplier replaces the old one: stacking would give 2 × 1.5 = 3.
    EXPECT_FLOAT_EQ(PlayerBuffs().CurrentSpeedMultiplier(), 1.5f);
    EXPECT_FLOAT_EQ(unit->_agent->Speed(), walk * 1.5f);
    Ticks(1);
    EXPECT_EQ(EffectsOn(*unit, "SpeedFX"), 1);  // one mark per running buff, not per change
    // Past the first buff's 5 s: still buffed.
    Ticks(3 * kSecond);
    // A little over 6 s have passed. The end of the first buff at 5 s must not clear the second,
    // which began at 3 s and runs until 8 s.
    EXPECT_FLOAT_EQ(PlayerBuffs().CurrentSpeedMultiplier(), 1.5f);
    EXPECT_FLOAT_EQ(EnemyBuffs().CurrentSpeedMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(enemy->_agent->Speed(), enemy->_speedBase);
    // 8 s after the first buff.
    Ticks(2 * kSecond + 1);
    EXPECT_FLOAT_EQ(PlayerBuffs().CurrentSpeedMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(unit->_agent->Speed(), walk);
    Ticks(1);
    EXPECT_EQ(EffectsOn(*unit, "SpeedFX"), 0);
}

TEST_F(MagicTest, AUnitSetUpDuringASpeedBuffWalksBuffedAndShowsIt) {
    StartWithMagic({});
    // The buff starts before the unit exists, so the unit has to read the running multiplier while
    // it is set up: no later change will tell it.
    PlayerBuffs().SetSpeedBuff(2.0f, 5.0f);
    BotPlayer* unit = SendPlayer("Egg", 1);
    EXPECT_FLOAT_EQ(unit->_agent->Speed(), unit->_speedBase * 2.0f);
    EXPECT_EQ(EffectsOn(*unit, "SpeedFX"), 1);
    // The opponent's unit starts at its record's speed until the next refresh.
    EnemyBuffs().SetSpeedBuff(2.0f, 5.0f);
    Enemy* enemy = SendEnemy("Egg", 1);
    EXPECT_FLOAT_EQ(enemy->_agent->Speed(), enemy->_speedBase);
}

TEST_F(MagicTest, AFireRateBuffScalesTheWaitBetweenStrikesUntilItEnds) {
    StartWithMagic({});
    BotPlayer* unit = SendPlayer("Egg", 1);
    Enemy* enemy = SendEnemy("Egg", 1);
    PlayerBuffs().SetFirerateBuff(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(unit->Firerate(), unit->_firerateBase * 0.5f);
    EXPECT_FLOAT_EQ(enemy->Firerate(), enemy->_firerateBase);
    // Each unit it reaches shows the burst, as with the other buffs.
    EXPECT_EQ(EffectsOn(*unit, "FirerateFX"), 1);
    EXPECT_EQ(EffectsOn(*enemy, "FirerateFX"), 0);
    // The extra tick carries the clock past the buff's two seconds, so the check does not sit on
    // the boundary.
    Ticks(2 * kSecond + 1);
    EXPECT_FLOAT_EQ(unit->Firerate(), unit->_firerateBase);
    EXPECT_EQ(EffectsOn(*unit, "FirerateFX"), 0);
}

TEST_F(MagicTest, EnrageDrawsWithReplacementOneEffectPerPortion) {
    Magic& drawn = Record(MakeMagic(MT::Power, DT::Field, CT::Random, 3));
    Magic& all = Record(MakeMagic(MT::Power, DT::Field, CT::All));
    StartWithMagic({&drawn});
    // A single unit on the field makes the random draws certain: all three can land nowhere else.
    BotPlayer* unit = SendPlayer("Egg", 1);
    PlayerMagic().UseCurrentMagic(drawn);
    // Base power 1 plus three portions of 2 gives 7. Drawing without replacement would stop after
    // one portion, at 3.
    EXPECT_EQ(unit->Power(), 1 + 3 * 2);
    EXPECT_EQ(EffectsOn(*unit, "EnrageFX"), 3);
    BotPlayer* second = SendPlayer("Egg", 1);
    PlayerMagic().UseCurrentMagic(all);
    // The first unit goes from 7 to 9, while the second, sent after the random cast, has just this
    // portion: 1 + 2 = 3.
    EXPECT_EQ(unit->Power(), 9);
    EXPECT_EQ(second->Power(), 3);
    // The bursts go once they have played.
    Ticks(2 * kSecond);
    EXPECT_EQ(EffectsOn(*unit, "EnrageFX"), 0);
}

}  // namespace
}  // namespace ps::test
