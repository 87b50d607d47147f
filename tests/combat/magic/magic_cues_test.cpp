// What a cast shows, on the real battle scene through the real magic managers: a burst on each
// tower or unit it changed, a flare on each card in the player's hand it changed and on the
// income, a burst on the opponent's chief for its hidden hand and income; nothing on anything
// it left alone, on either side.
#include <string>
#include <utility>
#include <vector>

#include "combat/magic/magic_fixture.h"
#include "combat/magic/magic_pulse.h"
#include "combat/towers/enemy_building_manager.h"
#include "content/palette.h"

namespace ps::test {
namespace {

using MT = MagicType;
using DT = DestinationType;
using CT = MagicCountType;
using Faces = std::vector<std::pair<int, int>>;

// What one side shows of what magic can change, target by target.
struct Targets {
    Faces towers, units, cards;  // cards: the tower cards, then the unit cards
    float income = 0.0f;
};

// Where a cue is showing, target by target, in the order of Targets.
struct Cues {
    std::vector<int> towers, units;
    std::vector<int> cards;
    int income = 0;
};

struct MagicCuesTest : MagicTest {
    Targets PlayerTargets() {
        Targets t;
        for (auto& tower : Building().SpawnedTowerLinks())
            t.towers.emplace_back(tower->CurrentLevel(), 0);
        for (auto& unit : Spawner().SpawnedBotLinks())
            t.units.emplace_back(unit->Power(), 0);
        for (int n = 1; n <= 2; ++n)
            t.cards.emplace_back(Card(n)->CurrentLevel(), Card(n)->CurrentCost());
        for (int n = 1; n <= 2; ++n)
            t.cards.emplace_back(UnitCard(n)->CurrentPower(), UnitCard(n)->CurrentCount());
        t.income = PassiveIncomeManager::Instance->CurrentPassiveIncome();
        return t;
    }
    Targets EnemyTargets() {
        Targets t;
        for (EnemyTower* tower : EnemyTowers())
            t.towers.emplace_back(tower->CurrentLevel(), 0);
        for (auto& unit : EnemySpawner().SpawnedBotLinks())
            t.units.emplace_back(unit->Power(), 0);
        for (auto& card : EnemyBuildingManager::Instance->TowersInHand())
            t.cards.emplace_back(card->CurrentLevel(), card->CurrentCost());
        for (auto& card : EnemySpawner().EnemiesInHand())
            t.cards.emplace_back(card->CurrentPower(), card->CurrentCount());
        t.income = EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome();
        return t;
    }

    // Whether a tower or unit shows a burst: the level's sparkle, or the red one of power (a
    // target drawn twice shows two).
    int Bursts(const Component& target) {
        return EffectsOn(target, "LevelFX") + EffectsOn(target, "EnrageFX") > 0 ? 1 : 0;
    }
    bool Flaring(const char* name) { return Get<MagicPulse>(name)->IsPlaying(); }

    Cues PlayerCues() {
        Cues c;
        for (auto& tower : Building().SpawnedTowerLinks())
            c.towers.push_back(Bursts(*tower));
        for (auto& unit : Spawner().SpawnedBotLinks())
            c.units.push_back(Bursts(*unit));
        for (const char* card : {"TowerCard1", "TowerCard2", "UnitCard1", "UnitCard2"})
            c.cards.push_back(Flaring(card) ? 1 : 0);
        c.income = PlayerMagic()._incomePulse->IsPlaying() ? 1 : 0;
        return c;
    }
    // The opponent's cards are not drawn: its chief shows what changed in them and its income.
    Cues EnemyCues() {
        Cues c;
        for (EnemyTower* tower : EnemyTowers())
            c.towers.push_back(Bursts(*tower));
        for (auto& unit : EnemySpawner().SpawnedBotLinks())
            c.units.push_back(Bursts(*unit));
        c.income = EffectsOn(*EnemyMagic()._chief, "Chief");
        return c;
    }
};

// 1 where the face changed, else 0.
std::vector<int> Changed(const Faces& before, const Faces& after) {
    std::vector<int> changed;
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
        changed.push_back(after[i] != before[i] ? 1 : 0);
    return changed;
}

bool Any(const std::vector<int>& v) {
    for (int x : v) {
        if (x != 0) return true;
    }
    return false;
}

bool Quiet(const Cues& c) {
    return !Any(c.towers) && !Any(c.units) && !Any(c.cards) && c.income == 0;
}

struct CueCase {
    const char* what;
    Magic magic;
};

Magic Income() {
    return MakeMagic(MT::PassiveIncome, DT::Hand, CT::None);
}

TEST_F(MagicCuesTest, ACastShowsACueOnEveryTargetItChangedAndOnNoOther) {
    const CueCase cases[] = {
        {"tower levels, all", MakeMagic(MT::Level, DT::Field, CT::All)},
        {"tower levels, three draws", MakeMagic(MT::Level, DT::Field, CT::Random, 3)},
        {"tower card levels, all", MakeMagic(MT::Level, DT::Hand, CT::All)},
        {"tower card levels, one draw", MakeMagic(MT::Level, DT::Hand, CT::Random, 1)},
        {"tower card levels and prices", MakeMagic(MT::LevelAndCost, DT::Hand, CT::All)},
        {"unit power on the field", MakeMagic(MT::Power, DT::Field, CT::All)},
        {"unit power, one draw", MakeMagic(MT::Power, DT::Field, CT::Random, 1)},
        {"unit card power, three draws", MakeMagic(MT::Power, DT::Hand, CT::Random, 3)},
        {"unit card counts, all", MakeMagic(MT::Count, DT::Hand, CT::All)},
        {"income", Income()},
        {"nothing: levels with no count type", MakeMagic(MT::Level, DT::Field, CT::None)},
        {"nothing: counts on the field", MakeMagic(MT::Count, DT::Field, CT::All)},
    };
    for (const CueCase& c : cases) {
        for (const bool player : {true, false}) {
            SCOPED_TRACE(std::string(player ? "player: " : "opponent: ") + c.what);
            const Magic& magic = Record(c.magic);
            StartWithMagic({&magic}, {&magic});
            SetUpField();
            // A card at its cap takes no level: it must not flare.
            Card(2)->_currentLevel = Card(2)->CurrentTower()->Data()->MaxMergeLevel;
            const Targets before = player ? PlayerTargets() : EnemyTargets();
            if (player) {
                PlayerMagic().UseCurrentMagic(magic);
            } else {
                EnemyMagic().MaigcInHand()->Activate();
            }
            const Targets after = player ? PlayerTargets() : EnemyTargets();
            const Cues cues = player ? PlayerCues() : EnemyCues();
            EXPECT_EQ(cues.towers, Changed(before.towers, after.towers));
            EXPECT_EQ(cues.units, Changed(before.units, after.units));
            const bool income = after.income != before.income;
            if (player) {
                EXPECT_EQ(cues.cards, Changed(before.cards, after.cards));
                EXPECT_EQ(cues.income, income ? 1 : 0);
            } else {
                // One burst a cast on the chief, however many hidden cards changed.
                EXPECT_EQ(cues.income, Any(Changed(before.cards, after.cards)) || income ? 1 : 0);
            }
            EXPECT_TRUE(Quiet(player ? EnemyCues() : PlayerCues())) << "a cue on the other side";
        }
    }
}

// The cues are of the kind that changed: the chief bursts in the change's colour, a card flares
// in it, and both are gone a moment later.
TEST_F(MagicCuesTest, TheCueNamesWhatChangedAndGoesAgain) {
    Magic& count = Record(MakeMagic(MT::Count, DT::Hand, CT::All));
    Magic& level = Record(MakeMagic(MT::Level, DT::Hand, CT::All));
    StartWithMagic({&count}, {&count});
    SetUpField();
    EnemyMagic().UseCurrentMagic(count);
    EXPECT_EQ(EffectsOn(*EnemyMagic()._chief, "ChiefCountFX"), 1);
    EnemyMagic().UseCurrentMagic(level);
    EXPECT_EQ(EffectsOn(*EnemyMagic()._chief, "ChiefLevelFX"), 1);

    PlayerMagic().UseCurrentMagic(count);
    auto* pulse = Get<MagicPulse>("UnitCard1");
    ASSERT_TRUE(pulse->IsPlaying());
    const Image& ring = *pulse->_ring;
    EXPECT_TRUE(ring.GetGameObject()->ActiveSelf());
    EXPECT_EQ(glm::vec3(ring.Color()), glm::vec3(palette::kCountBlue));
    PlayerMagic().UseCurrentMagic(level);
    EXPECT_EQ(glm::vec3(Get<MagicPulse>("TowerCard1")->_ring->Color()), glm::vec3(palette::kGold));

    Ticks(2 * kSecond);
    EXPECT_FALSE(pulse->IsPlaying());
    EXPECT_FALSE(ring.GetGameObject()->ActiveSelf());
    EXPECT_EQ(EffectsOn(*EnemyMagic()._chief, "Chief"), 0);
}

}  // namespace
}  // namespace ps::test
