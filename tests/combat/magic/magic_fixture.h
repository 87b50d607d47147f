// The battle scene on the shipped content, headless, with magic records made in the test, a
// field to cast on (tower and unit cards in hand, towers, units, base, income) and a snapshot of
// everything magic may change on either side.
#pragma once

#include <algorithm>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bases/bases.h"
#include "combat/magic/magic_cards.h"
#include "combat/magic/magic_managers.h"
#include "combat/units/buff_managers.h"
#include "combat/units/units_fixture.h"
#include "content/record_readers.h"
#include "economy/passive_income_manager.h"
#include "platform/core/transform.h"

namespace ps::test {

// Ticks in one second of battle time. A 5 s cool-down is 300 ticks, and tests often add one more
// tick to step just past an end.
inline constexpr int kSecond = 60;

// What magic may change on one side, in list order.
struct SideShot {
    std::vector<int> cardLevels, cardCosts;  // tower cards in hand (the player's only)
    std::vector<int> unitCardPower, unitCardCount;
    std::vector<int> towerLevels, unitPower;  // on the field
    // Fractions of StartHealth, not points, so a heal of a quarter reads as +0.25 on a target of
    // any size.
    std::vector<float> towerHealth, unitHealth;
    float baseHealth = 0.0f;
    float income = 0.0f;
    // Multipliers of the buff manager, 1 while no buff runs.
    float firerate = 0.0f;
    float speed = 0.0f;
};

// For random draws: which entry gains varies from run to run, but the total does not.
inline int Sum(const std::vector<int>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}
// Element-wise after - before.
inline std::vector<int> Gain(const std::vector<int>& before, const std::vector<int>& after) {
    // Sized by `after`. An entry with no counterpart in `before` keeps the gain 0, so {1, 2}
    // against {2, 3, 7} gives {1, 1, 0}.
    std::vector<int> d(after.size());
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
        d[i] = after[i] - before[i];
    return d;
}

struct MagicTest : UnitsTest {
    // Callers keep the returned reference, or a pointer to it, while recording more magics, so
    // Magics has to be a container whose push_back leaves earlier elements in place.
    Magic& Record(Magic m) {
        // The running size makes the name distinct among records added this way, which matters for
        // look-up by name.
        m.Name = "Test" + std::to_string(content->Magics.size());
        // A cost of 0 is taken as unset and becomes 10, so a free magic cannot be made through
        // this helper.
        m.CurrentCost = m.CurrentCost == 0 ? 10 : m.CurrentCost;
        content->Magics.push_back(std::move(m));
        return content->Magics.back();
    }
    // Reads fixtures/every_magic.json through the content loader into the content; returns the
    // faults it found, one a line.
    std::string LoadMagicFixture() {
        // The path is joined by string literal concatenation, so PS_MAGIC_FIXTURES must be defined
        // as a quoted literal.
        std::ifstream in(PS_MAGIC_FIXTURES "/every_magic.json");
        if (!in) return "cannot read " PS_MAGIC_FIXTURES "/every_magic.json";
        std::stringstream text;
        text << in.rdbuf();
        std::vector<ContentFault> faults;
        FaultSink sink("every_magic.json", faults);
        // The shipped magics come first in the list. Remembering the old size lets the loop below
        // take the names of the appended records alone.
        const std::size_t first = content->Magics.size();
        // Malformed JSON makes parse throw, so it ends the test with an exception and not with a
        // returned message.
        ReadMagicFile(nlohmann::json::parse(text.str()), sink, content->Magics);
        for (std::size_t i = first; i < content->Magics.size(); ++i)
            fixtureNames.insert(content->Magics[i].Name);
        std::string all;
        for (const ContentFault& f : faults)
            all += f.ToString() + "\n";
        // Callers compare the result with an empty string, so a file that yields no records must
        // return text as well, or it would pass as a clean load.
        return fixtureNames.empty() ? "no records read" : all;
    }

    // A battle whose player deals from `set` (and whose every level gives the opponent `enemy`).
    void StartWithMagic(std::vector<const Magic*> set, std::vector<const Magic*> enemy = {}) {
        // Both sides' sets are written into the configuration before StartBattle, because the
        // first deal is made from them during the start.
        Battle().PlayerMagic = std::move(set);
        // An empty `enemy` means no change: the levels keep the magic they have, including a set
        // given by an earlier call in the same test. To leave the opponent without magic, call
        // SetEnemyMagic({}) after the start.
        if (!enemy.empty()) {
            for (LevelConfig& level : content->Levels.Levels)
                level.MagicBot = enemy;
        }
        StartBattle();
    }

    PlayerMagicManager& PlayerMagic() { return *PlayerMagicManager::Instance; }
    EnemyMagicManager& EnemyMagic() { return *EnemyMagicManager::Instance; }
    PlayerBuffManager& PlayerBuffs() { return *PlayerBuffManager::Instance; }
    EnemyBuffManager& EnemyBuffs() { return *EnemyBuffManager::Instance; }
    MagicButton& MagicCard() { return *Get<MagicButton>("MagicCard"); }

    // Spawns through the grid cell, so the tower is found again by EnemyTowers. The kind is
    // lower-cased into a template id and n picks the cell: ("Axe", 1, 1) uses enemy_tower.axe and
    // EnemyCell1. Both must exist in the scene.
    EnemyTower* PlaceEnemy(const std::string& kind, int n, int level) {
        std::string id = "enemy_tower." + kind;
        std::transform(id.begin(), id.end(), id.begin(), ::tolower);
        auto* original = Game().Scenes().Templates().Find(id)->GetComponent<EnemyTower>();
        auto* cell = Get<GridCell>(("EnemyCell" + std::to_string(n)).c_str());
        EnemyTower* tower = cell->EnemySpawnTower(original);
        tower->SetupTowerWithParams(level, false);
        return tower;
    }

    // Both sides' fields: two towers at levels 1 and 2, two units, everything at half health;
    // the player's tower cards at level 2 for 10.
    void SetUpField() {
        // The two sides mirror each other, so whichever side is not casting can be held to the
        // same numbers: tower levels {1, 2} and unit powers {1, 1}.
        Place("Axe", 1, 1);
        Place("Plate", 2, 2);
        PlaceEnemy("Axe", 1, 1);
        PlaceEnemy("Plate", 2, 2);
        for (int i = 0; i < 2; ++i) {
            SendPlayer("Egg", 1);
            SendEnemy("Egg", 1);
        }
        for (int n = 1; n <= 2; ++n) {
            // Written straight into the fields, so the expected results do not depend on the
            // shipped cards: doubling gives level 4, and a price scaled by 1.5 gives 15.
            Card(n)->_currentLevel = 2;
            Card(n)->_currentCost = 10;
        }
        // Comes last, since AllHealth lists what stands on the field at the time of the call. Half
        // health leaves room for a quarter heal, from 0.5 to 0.75, without reaching the maximum.
        for (HealthBase* h : AllHealth())
            h->GetDamage(h->StartHealth() / 2.0f);
    }
    // Health of both sides' towers, units and bases. It goes through the managers, so the battle
    // must have been started.
    std::vector<HealthBase*> AllHealth() {
        std::vector<HealthBase*> all;
        for (auto& t : Building().SpawnedTowerLinks())
            all.push_back(t->GetPlayerHealth());
        for (auto& u : Spawner().SpawnedBotLinks())
            all.push_back(u->GetPlayerHealth());
        for (auto& u : EnemySpawner().SpawnedBotLinks())
            all.push_back(u->GetEnemyHealth());
        for (EnemyTower* t : EnemyTowers())
            all.push_back(t->GetEnemyHealth());
        all.push_back(PlayerMagic()._playerBase->_playerHealth.Get());
        all.push_back(EnemyMagic()._enemyBase->_enemyHealth.Get());
        return all;
    }
    std::vector<EnemyTower*> EnemyTowers() {
        std::vector<EnemyTower*> towers;
        for (auto& cell : EnemyMagic()._enemyCells) {
            // Empty cells are skipped. The towers come in cell order, which keeps an index
            // pointing at the same tower in two shots as long as none is added or lost between
            // them.
            if (EnemyTower* t = cell->_towerType.Get()) towers.push_back(t);
        }
        return towers;
    }

    // Two shots are compared index by index, so take them with no tick and no spawn in between;
    // otherwise units may come or go and income may run.
    SideShot PlayerShot() {
        SideShot s;
        for (int n = 1; n <= 2; ++n) {
            s.cardLevels.push_back(Card(n)->CurrentLevel());
            s.cardCosts.push_back(Card(n)->CurrentCost());
            s.unitCardPower.push_back(UnitCard(n)->CurrentPower());
            s.unitCardCount.push_back(UnitCard(n)->CurrentCount());
        }
        for (auto& t : Building().SpawnedTowerLinks()) {
            s.towerLevels.push_back(t->CurrentLevel());
            s.towerHealth.push_back(t->GetPlayerHealth()->Health() /
                                    t->GetPlayerHealth()->StartHealth());
        }
        for (auto& u : Spawner().SpawnedBotLinks()) {
            s.unitPower.push_back(u->Power());
            s.unitHealth.push_back(u->GetPlayerHealth()->Health() /
                                   u->GetPlayerHealth()->StartHealth());
        }
        const HealthBase* base = PlayerMagic()._playerBase->_playerHealth.Get();
        s.baseHealth = base->Health() / base->StartHealth();
        s.income = PassiveIncomeManager::Instance->CurrentPassiveIncome();
        s.firerate = PlayerBuffs().CurrentFirerateMultiplier();
        s.speed = PlayerBuffs().CurrentSpeedMultiplier();
        return s;
    }
    // The counterpart of PlayerShot for the opponent. Its unit cards are taken from the spawner's
    // hand and not from cards looked up by number, and cardLevels and cardCosts stay empty.
    SideShot EnemyShot() {
        SideShot s;
        for (auto& card : EnemySpawner().EnemiesInHand()) {
            s.unitCardPower.push_back(card->CurrentPower());
            s.unitCardCount.push_back(card->CurrentCount());
        }
        for (EnemyTower* t : EnemyTowers()) {
            s.towerLevels.push_back(t->CurrentLevel());
            s.towerHealth.push_back(t->GetEnemyHealth()->Health() /
                                    t->GetEnemyHealth()->StartHealth());
        }
        for (auto& u : EnemySpawner().SpawnedBotLinks()) {
            s.unitPower.push_back(u->Power());
            s.unitHealth.push_back(u->GetEnemyHealth()->Health() /
                                   u->GetEnemyHealth()->StartHealth());
        }
        const HealthBase* base = EnemyMagic()._enemyBase->_enemyHealth.Get();
        s.baseHealth = base->Health() / base->StartHealth();
        s.income = EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome();
        s.firerate = EnemyBuffs().CurrentFirerateMultiplier();
        s.speed = EnemyBuffs().CurrentSpeedMultiplier();
        return s;
    }

    // Filled by LoadMagicFixture. The effects test strikes names off a copy of it to find records
    // that no case casts.
    std::set<std::string> fixtureNames;

    // Children of `unit` that are copies of the effect template `name`.
    int EffectsOn(const Component& unit, const std::string& name) {
        int n = 0;
        for (Transform* child : unit.GetTransform()->Children())
            n += child->GetGameObject()->Name().rfind(name, 0) == 0 ? 1 : 0;
        return n;
    }
};

// Sets the numbers of every effect whatever the type, so a test picks a type and gets known
// values: level +1 or x2, price x1.5, power +2, count +3. MagicEntityType is left at its default,
// and a heal test sets it through With.
inline Magic MakeMagic(MagicType type, DestinationType destination, MagicCountType count,
                       int randomCount = 0) {
    Magic m;
    m.MagicType = type;
    m.DestinationType = destination;
    m.MagicCountType = count;
    m.RandomCount = randomCount;
    m.LevelAdd = 1;
    m.LevelMultiplier = 2.0f;
    m.CoastMultiplier = 1.5f;
    m.IncomeAdd = 1.5f;
    m.FirerateMultiplier = 0.5f;
    m.SpeedMultiplier = 2.0f;
    m.BuffDuration = 5.0f;
    m.HealMultiplier = 0.25f;
    m.PowerMultiplier = 2;
    m.CountAdd = 3;
    return m;
}

}  // namespace ps::test
