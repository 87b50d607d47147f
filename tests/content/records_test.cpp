// Card progression on the store, record defaults and enumeration values.
#include <gtest/gtest.h>

#include <limits>

#include "content/enums.h"
#include "content/records.h"
#include "platform/store/store.h"

namespace ps {
namespace {

// Cards with room for upgrades, as the shipped ones have: a stored count is held to the maximum.
constexpr int kUpgradeRoom = 10;

// The name prefixes the store keys, so it must match the key strings the tests write and read,
// such as Axe_Tower_IsOpen.
TowerData Tower(std::string name, bool open, bool selected, int upgrades) {
    TowerData t;
    t.MaxUpgradeNumber = kUpgradeRoom;
    t.Name = std::move(name);
    t.IsOpen = open;
    t.IsSelected = selected;
    t.UpgradeNumber = upgrades;
    return t;
}

// A unit's keys carry _bot_ where a tower's carry _Tower_.
EnemyWaveParams Unit(std::string name, bool open, bool selected, int upgrades) {
    EnemyWaveParams u;
    u.MaxUpgradeNumber = kUpgradeRoom;
    u.Name = std::move(name);
    u.IsOpen = open;
    u.IsSelected = selected;
    u.UpgradeNumber = upgrades;
    return u;
}

// One store serves all four combinations, which works only because Load leaves no key behind for
// the next round. The counts 3 and 2 are nonzero so that the reset shows: with no stored count,
// the content's own number does not survive.
TEST(CardProgress, FreshStoreKeepsContentUnlockAndSelectionAndZeroesUpgrades) {
    auto store = Store::OpenInMemory();
    for (bool open : {false, true}) {
        for (bool selected : {false, true}) {
            TowerData tower = Tower("Axe", open, selected, 3);
            tower.Load(*store);
            EXPECT_EQ(tower.IsOpen, open);
            EXPECT_EQ(tower.IsSelected, selected);
            EXPECT_EQ(tower.UpgradeNumber, 0);
            EnemyWaveParams unit = Unit("Egg", open, selected, 2);
            unit.Load(*store);
            EXPECT_EQ(unit.IsOpen, open);
            EXPECT_EQ(unit.IsSelected, selected);
            EXPECT_EQ(unit.UpgradeNumber, 0);
        }
    }
    EXPECT_FALSE(store->HasPendingChanges());  // loading writes nothing
}

TEST(CardProgress, StoredValuesRuleOverContent) {
    struct Case {
        int stored;
        bool open;
    };
    // Only a stored value above 0 unlocks.
    for (Case c : {Case{0, false}, Case{1, true}, Case{7, true}, Case{-1, false}}) {
        // Each record has just one of its flags stored, the tower IsOpen and the unit IsSelected.
        // The other flag has no key and must keep the content's true, which shows that the flags
        // are read independently.
        auto store = Store::OpenInMemory();
        store->SetInt("Axe_Tower_IsOpen", c.stored);
        store->SetInt("Egg_bot_IsSelected", c.stored);
        TowerData tower = Tower("Axe", true, true, 0);
        tower.Load(*store);
        EXPECT_EQ(tower.IsOpen, c.open) << c.stored;
        EXPECT_TRUE(tower.IsSelected);
        EnemyWaveParams unit = Unit("Egg", true, true, 0);
        unit.Load(*store);
        EXPECT_TRUE(unit.IsOpen);
        EXPECT_EQ(unit.IsSelected, c.open) << c.stored;
    }
}

// The count indexes the upgrade prices, so a stored value past either end is held to the card's
// range; loading does not write the clamped value back.
TEST(CardProgress, StoredUpgradeCountIsClampedToTheCardsRange) {
    struct Case {
        int stored;
        int max;
        int loaded;
    };
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // A stored 6 of 5 loads as 5 and -1 loads as 0, while the int limits would show up a clamp
    // that overflows. The last case has no upgrade room, so a stored 2 loads as 0.
    for (Case c : {Case{0, 5, 0}, Case{3, 5, 3}, Case{5, 5, 5}, Case{6, 5, 5}, Case{kMax, 5, 5},
                   Case{-1, 5, 0}, Case{kMin, 5, 0}, Case{2, 0, 0}}) {
        auto store = Store::OpenInMemory();
        store->SetInt("Axe_Tower_UpragdeNumber", c.stored);
        store->SetInt("Egg_bot_UpragdeNumber", c.stored);
        // Flushing the values set above means that a pending change seen after the loads can only
        // come from Load.
        store->Flush();
        TowerData tower = Tower("Axe", true, true, 0);
        tower.MaxUpgradeNumber = c.max;
        tower.Load(*store);
        EXPECT_EQ(tower.UpgradeNumber, c.loaded) << c.stored << " of " << c.max;
        EnemyWaveParams unit = Unit("Egg", true, true, 0);
        unit.MaxUpgradeNumber = c.max;
        unit.Load(*store);
        EXPECT_EQ(unit.UpgradeNumber, c.loaded) << c.stored << " of " << c.max;
        // Reads the raw stored value, say 6 while the record holds 5, to show that clamping
        // touched only the record.
        EXPECT_EQ(store->GetInt("Axe_Tower_UpragdeNumber"), c.stored);
        EXPECT_FALSE(store->HasPendingChanges());
    }
}

TEST(CardProgress, SaveWritesTheExactKeys) {
    auto store = Store::OpenInMemory();
    Tower("Axe", true, false, 4).Save(*store);
    Unit("Egg", false, true, 2).Save(*store);
    // A default of -1 tells a missing key from a stored 0, which is how a false flag is saved. The
    // spelling UpragdeNumber is part of the key: with another spelling, counts already stored
    // would no longer be found.
    EXPECT_EQ(store->GetInt("Axe_Tower_IsOpen", -1), 1);
    EXPECT_EQ(store->GetInt("Axe_Tower_IsSelected", -1), 0);
    EXPECT_EQ(store->GetInt("Axe_Tower_UpragdeNumber", -1), 4);
    EXPECT_EQ(store->GetInt("Egg_bot_IsOpen", -1), 0);
    EXPECT_EQ(store->GetInt("Egg_bot_IsSelected", -1), 1);
    EXPECT_EQ(store->GetInt("Egg_bot_UpragdeNumber", -1), 2);
}

TEST(CardProgress, TowerAndUnitOfTheSameNameKeepSeparateProgress) {
    auto store = Store::OpenInMemory();
    Tower("Pickle", true, true, 5).Save(*store);
    Unit("Pickle", false, false, 1).Save(*store);
    // The loaded records start with the opposite flags and other counts, so each match below must
    // come from the store.
    TowerData tower = Tower("Pickle", false, false, 0);
    EnemyWaveParams unit = Unit("Pickle", true, true, 0);
    tower.Load(*store);
    unit.Load(*store);
    EXPECT_TRUE(tower.IsOpen);
    EXPECT_TRUE(tower.IsSelected);
    EXPECT_EQ(tower.UpgradeNumber, 5);
    EXPECT_FALSE(unit.IsOpen);
    EXPECT_FALSE(unit.IsSelected);
    EXPECT_EQ(unit.UpgradeNumber, 1);
}

TEST(LevelConfigDefaults, NewRecordStartsWithTheMergeChanceAndEvenWeights) {
    const LevelConfig level;
    EXPECT_FLOAT_EQ(level.MergeChange, 0.25f);
    // The three weights add up to 100: 33.3 + 33.3 + 33.4, with the last taking the remainder.
    EXPECT_FLOAT_EQ(level.BuildChance, 33.3f);
    EXPECT_FLOAT_EQ(level.SpawnChance, 33.3f);
    EXPECT_FLOAT_EQ(level.MagicChance, 33.4f);
    EXPECT_EQ(level.CardLevel, 0);
    EXPECT_TRUE(level.MagicBot.empty() && level.EnemyBot.empty() && level.EnemyTower.empty());
}

TEST(Enums, ValuesAndNamesRoundTrip) {
    // The numbers are pinned, so inserting or reordering enumerators ahead of these fails here.
    EXPECT_EQ(static_cast<int>(TowerType::Wok), 4);
    EXPECT_EQ(static_cast<int>(MagicType::Count), 7);
    EXPECT_EQ(static_cast<int>(MagicEntityType::All), 3);
    EXPECT_EQ(static_cast<int>(MagicCountType::All), 2);
    EXPECT_EQ(static_cast<int>(DestinationType::Field), 1);
    for (std::string_view name : AllEnumNames<MagicType>()) {
        EXPECT_EQ(EnumName(*ParseEnum<MagicType>(name)), name);
    }
    EXPECT_EQ(ParseEnum<TowerType>("Plate"), TowerType::Plate);
    // Names match by exact case, so content must spell them as the enumeration does.
    EXPECT_FALSE(ParseEnum<TowerType>("plate").has_value());
}

}  // namespace
}  // namespace ps
