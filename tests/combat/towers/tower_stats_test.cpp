// A tower's stats from its card record, by kind, band and level; level-ups from magic come out
// as the same tower set up at that level; the tower card's level and cost from magic.
#include "combat/towers/tower_stats.h"
#include "combat/towers/towers_fixture.h"

namespace ps::test {
namespace {

// Recomputes tower stats from the content record independently of Tower and compares them with
// what live towers report. ExpectedAt turns a record, level and upgrade count into an Expected,
// and ExpectStats checks a Tower against it field by field. The battle tests reach a level by
// three routes, direct setup, a merge through taps and repeated AddLevel, and hold each to that
// same expectation. The remaining tests check shot damage, healing and card magic against worked
// numbers. Battle tests store the deck before StartBattle, then place or tap.
struct Expected {
    float health, range, fireRate;
    bool secondTarget, ricochet, aoe;
    int ricochets;
    float aoeRadius;
};

// Upgrades and levels multiply as separate factors, and level 1 adds nothing. With a multiplier of
// 0.1, two upgrades at level 10 give Health × 1.2 × 1.9 = 2.28 × Health. The level is used as
// given, so callers cap it first.
Expected ExpectedAt(const TowerData& d, int level, int upgrades) {
    const int band = LevelBand(d, level);
    Expected e{d.Health * (1 + d.HealthMultiiplier * static_cast<float>(upgrades)) *
                   (1 + d.HealthMultiiplier * static_cast<float>(level - 1)),
               d.Range,
               d.Firerate,
               false,
               false,
               false,
               0,
               0.0f};
    // Indexed by band, so LevelBand must return 0, 1 or 2. Each factor applies to the record's
    // base range; the second does not build on the first.
    const float bandRange[] = {1.0f, d.PercentForRangeFirst, d.PercentForRangeSecond};
    const int bandRicochets[] = {d.RicoshetNumberDefault, d.RicoshetNumberFirst,
                                 d.RicoshetNumberSecond};
    switch (d.TowerType) {
        case TowerType::Axe:
            // The new rate carries on into band 2, while the second target arrives only there.
            if (band >= 1) e.fireRate = d.NewFirerate;
            e.secondTarget = band == 2;
            break;
        case TowerType::Plate:
            e.ricochets = bandRicochets[band];
            // From band 1 the flag is on even if the record's count is 0; in band 0 it needs a
            // default count of at least 1.
            e.ricochet = band > 0 || e.ricochets >= 1;
            break;
        case TowerType::Stick:
            e.range = d.Range * bandRange[band];
            break;
        case TowerType::Wok:
            e.aoe = band >= 1;  // set up straight in band 2, it keeps band 1's area damage
            e.aoeRadius = band == 1 ? d.AOERadiusFirst : band == 2 ? d.AOERadiusSecond : 0.0f;
            break;
        // Bands change no stat here, so only health varies with level.
        case TowerType::Grill:
            break;
    }
    return e;
}

// Compares start health, not current health, so a damaged tower can be checked too. The health
// tolerance is relative, 0.1% of the expected value.
void ExpectStats(const Tower& t, const Expected& e) {
    EXPECT_NEAR(t.GetPlayerHealth()->StartHealth(), e.health, 1e-3f * e.health);
    EXPECT_NEAR(t.RangeRadius(), e.range, 1e-4f);
    EXPECT_FLOAT_EQ(t.FireRate(), e.fireRate);
    EXPECT_EQ(t.SecondTarget(), e.secondTarget);
    EXPECT_EQ(t.IsRicoshet(), e.ricochet);
    EXPECT_EQ(t.RicoshetCount(), e.ricochets);
    EXPECT_EQ(t.IsAOEDamage(), e.aoe);
    EXPECT_FLOAT_EQ(t.AoeRadius(), e.aoeRadius);
}

TEST(ShotDamage, GrowsWithLevelAndCardLevelFromTheWeaponsDamage) {
    struct Case {
        float multiplier, cardMultiplier, weapon;
        int level, cardLevel;
        float want;
    };
    // Tower level and card level add up before scaling the weapon's damage: level 1 with card
    // level 4 gives 1 + 0.1 + 4 × 0.05 = 1.3, not 1.1 × 1.2. Unlike health, level 1 already earns
    // a full step.
    const Case cases[] = {
        {0.1f, 0.05f, 14.0f, 1, 0, 15.4f},   // 14 × 1.1
        {0.1f, 0.05f, 14.0f, 10, 0, 28.0f},  // 14 × 2
        {0.1f, 0.05f, 14.0f, 1, 4, 18.2f},   // 14 × 1.3
        {0.1f, 0.05f, 14.0f, 13, 2, 33.6f},  // past the set-up cap: 14 × 2.4
        {0.0f, 0.0f, 9.0f, 7, 3, 9.0f},      // no multipliers: the weapon's damage
        {0.5f, 0.1f, 0.0f, 5, 5, 0.0f},      // no weapon damage: nothing
    };
    for (const Case& c : cases) {
        TowerData d;
        d.DamageMultiplier = c.multiplier;
        d.DamageMultiplierLevelCard = c.cardMultiplier;
        EXPECT_NEAR(ShotDamage(d, c.weapon, c.level, c.cardLevel), c.want, 1e-4f)
            << "level " << c.level << ", card level " << c.cardLevel;
    }
}

TEST_F(TowersTest, StatsFollowTheRecordByKindBandAndLevel) {
    // Stored before the battle starts and for Plate alone, so the other kinds show that an upgrade
    // count stays with its own kind.
    store->SetInt("Plate_Tower_UpragdeNumber", 2);
    StoreDeck({"Axe"});
    StartBattle();
    int cell = 1;
    for (const char* kind : kKinds) {
        const TowerData& d = *content->FindTower(kind);
        const int upgrades = std::string(kind) == "Plate" ? 2 : 0;
        for (const int level : {1, d.LevelToChangeVisualFirst, d.LevelToChangeVisualSecond, 12}) {
            SCOPED_TRACE(testing::Message() << kind << " level " << level);
            // Twenty placements share twelve cells, running 2 to 12, then 1, then 2 again. Place
            // does not check whether a cell is taken, so reuse is fine here.
            Tower* tower = Place(kind, cell++ % 12 + 1, level);
            // Setup caps the level at 10, so asking for 12 must give level 10 and its stats.
            EXPECT_EQ(tower->CurrentLevel(), std::min(level, 10));
            ExpectStats(*tower, ExpectedAt(d, std::min(level, 10), upgrades));
            EXPECT_FLOAT_EQ(tower->GetPlayerHealth()->Health(),
                            tower->GetPlayerHealth()->StartHealth());
        }
    }
}

// A tower merged by the player's taps straight into the top band has every band's upgrades.
TEST_F(TowersTest, AMergeIntoTheTopBandKeepsTheUpgradesOfTheBandsBelow) {
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        engine.reset();
        StoreDeck({kind});
        StartBattle();
        const TowerData& d = *content->FindTower(kind);
        // The merge cap may lie below the second threshold; the band assertion further down then
        // fails rather than letting a lower band pass as the top one.
        const int level = std::min(d.LevelToChangeVisualSecond, d.MaxMergeLevel);
        Tower* standing = Place(kind, 2, 1);
        Ticks(1);
        TowerUIButton* card = Card(1);
        // The card at level - 1 and the standing tower at 1 must merge into exactly `level`,
        // skipping any setup in the middle band.
        card->_currentLevel = level - 1;
        Tap(card);
        standing->OnTap();
        Ticks(1);
        ASSERT_EQ(Building().SpawnedTowerLinks().size(), 1u);
        const Tower& merged = *Building().SpawnedTowerLinks().front();
        ASSERT_EQ(merged.CurrentLevel(), level);
        ASSERT_EQ(LevelBand(d, level), 2);
        ExpectStats(merged, ExpectedAt(d, level, 0));
    }
}

TEST_F(TowersTest, LevelUpsGiveTheStatsOfTheLevelAndKeepTheShareOfHealth) {
    StoreDeck({"Axe"});
    StartBattle();
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        Tower* raised = Place(kind, 1, 2);
        Tower* merged = Place(kind, 2, 10);
        // Leaves 75% health before the level-ups. With a multiplier of 0.1 and base health 100,
        // 82.5 of 110 at level 2 must become 142.5 of 190 at level 10.
        raised->GetPlayerHealth()->GetDamage(raised->GetPlayerHealth()->StartHealth() * 0.25f);
        for (int i = 0; i < 8; ++i)
            raised->AddLevel(1);
        EXPECT_EQ(raised->CurrentLevel(), 10);
        EXPECT_NEAR(raised->GetPlayerHealth()->StartHealth(),
                    merged->GetPlayerHealth()->StartHealth(), 1e-2f);
        EXPECT_NEAR(raised->GetPlayerHealth()->Health(),
                    0.75f * merged->GetPlayerHealth()->StartHealth(), 1e-2f);
        EXPECT_NEAR(raised->RangeRadius(), merged->RangeRadius(), 1e-4f);
        ExpectStats(*raised, ExpectedAt(*content->FindTower(kind), 10, 0));
        EXPECT_EQ(raised->CurrentVisual()->Name(), "Stage3");
        // Past the set-up cap, a level-up still counts.
        raised->AddLevel(3);
        EXPECT_EQ(raised->CurrentLevel(), 13);
        raised->SetupTowerWithParams(1, false);  // ignored above 9
        EXPECT_EQ(raised->CurrentLevel(), 13);
        Destroy(raised->GetGameObject());
        Destroy(merged->GetGameObject());
        Ticks(1);
    }
}

TEST_F(TowersTest, HealRaisesByAShareOfStartHealthUpToIt) {
    StoreDeck({"Axe"});
    StartBattle();
    Tower* tower = Place("Axe", 1, 1);
    PlayerHealth& health = *tower->GetPlayerHealth();
    health.GetDamage(health.StartHealth() * 0.5f);
    tower->Heal(0.2f);
    EXPECT_NEAR(health.Health(), health.StartHealth() * 0.7f, 1e-3f);
    // From 70%, a full heal would reach 170%, so this checks the cap at start health.
    tower->Heal(1.0f);
    EXPECT_FLOAT_EQ(health.Health(), health.StartHealth());
}

TEST_F(TowersTest, MagicOnACardScalesLevelAndCostWithinBounds) {
    StoreDeck({"Axe"});
    StartBattle();
    TowerUIButton* card = Card(1);
    const int maxMerge = content->FindTower("Axe")->MaxMergeLevel;
    struct Case {
        int level, cost;
        float costFactor, levelFactor;
        int wantLevel, wantCost;
    };
    // Results are truncated, not rounded: 3 × 1.5 = 4.5 gives level 4 and 15 × 0.5 = 7.5 gives
    // cost 7. The last cost is the largest float below 2^31, since INT_MAX itself rounds up to
    // 2^31 as a float and no longer fits an int.
    const Case cases[] = {
        {3, 15, 0.5f, 1.5f, 4, 7},
        {3, 15, 0.0f, 0.0f, 1, 0},                        // never level 0
        {3, 15, -2.0f, 0.5f, 1, 0},                       // never a negative price
        {2, 15, 1.0e30f, 1.0e30f, maxMerge, 2147483520},  // no overflow in the cast
    };
    for (const Case& c : cases) {
        card->_currentLevel = c.level;
        card->_currentCost = c.cost;
        card->UpdateLevelAndCost(c.costFactor, c.levelFactor);
        EXPECT_EQ(card->CurrentLevel(), c.wantLevel);
        EXPECT_EQ(card->CurrentCost(), c.wantCost);
    }
    card->_currentLevel = 10;
    card->UpdateLevel(2);
    EXPECT_EQ(card->CurrentLevel(), 10);  // a card at 10 ignores it
    // One below the cap, so adding 5 must stop at maxMerge, and the card's label must show the
    // capped level too.
    card->_currentLevel = maxMerge - 1;
    card->UpdateLevel(5);
    EXPECT_EQ(card->CurrentLevel(), maxMerge);
    EXPECT_EQ(TextOf("TowerCard1Level"), std::to_string(maxMerge));

    // An empty card (between a build and its refill) ignores magic.
    card->ResetButton();
    // A nonzero cost makes an ignored call visible: had the magic applied, the cost would be 30
    // and the level would rise to the minimum of 1.
    card->_currentCost = 15;
    card->UpdateLevelAndCost(2.0f, 2.0f);
    card->UpdateLevel(1);
    EXPECT_EQ(card->CurrentLevel(), 0);
    EXPECT_EQ(card->CurrentCost(), 15);
}

}  // namespace
}  // namespace ps::test
