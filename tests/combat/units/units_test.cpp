// The real battle scene on the shipped content, headless: units set up from their records,
// growing in, walking the road, hitting the base, besieging the towers that block the road,
// releasing and dying; the deal queues and the unit cards in hand.
#include <string>
#include <vector>

#include "combat/health/health_display.h"
#include "combat/towers/enemy_building_manager.h"
#include "combat/units/units_fixture.h"
#include "content/battle_settings.h"
#include "content/template_ids.h"
#include "economy/passive_income_manager.h"
#include "platform/core/transform.h"

namespace ps::test {
namespace {

// Ticks in one second of game time. A loop bounded by 20 * kSecond gives up after 1200 ticks.
constexpr int kSecond = 60;

// ---- Set-up from the record ----

struct StatsCase {
    // Picks the side that sends the unit, and with it the place where the card level is written.
    bool player;
    int cardLevel;  // the player's UpgradeNumber or the opponent's CardLevel
    int power;
    float health;
    float damage;
};

TEST_F(UnitsTest, StatsComeFromTheRecordAtTheCardLevelAndPower) {
    // Health 100, PowerStep 0.5, HealthMultiplierCardLevel 0.2, Damage 10,
    // DamageMultiplierCardLevel 0.1: the card-level health bonus does not survive the power.
    const StatsCase cases[] = {
        {true, 2, 3, 150.0f, 18.0f},
        {false, 2, 3, 150.0f, 18.0f},
        {true, 0, 1, 50.0f, 5.0f},
        {false, 4, 2, 100.0f, 14.0f},
    };
    StartBattle();
    // A reference into the content: the units sent below are set up from these values although the
    // battle has already started.
    EnemyWaveParams& r = Record("Egg");
    r.Health = 100.0f;
    r.PowerStep = 0.5f;
    r.HealthMultiplierCardLevel = 0.2f;
    r.Damage = 10.0f;
    r.DamageMultiplierCardLevel = 0.1f;
    // Health is Health x PowerStep x power: 100 x 0.5 x 3 = 150, with no card-level share. Damage
    // is built the same way and does keep its bonus: 10 x 0.5 x 3 = 15, times 1 + 0.1 x 2, gives
    // 18. At level 4 and power 2 the damage is 10 x 1.4 = 14.
    for (const StatsCase& c : cases) {
        UnitBase* unit = nullptr;
        if (c.player) {
            r.UpgradeNumber = c.cardLevel;
            unit = SendPlayer("Egg", c.power);
        } else {
            // The opponent's level comes from its spawner. The record's own level is set to 0, so
            // an opponent unit that read it by mistake would deal 15 instead of 18.
            r.UpgradeNumber = 0;
            EnemySpawner()._cardLevel = c.cardLevel;
            unit = SendEnemy("Egg", c.power);
        }
        ASSERT_NE(unit, nullptr);
        const std::string name = (c.player ? "player" : "opponent") + std::to_string(c.power);
        EXPECT_FLOAT_EQ(unit->HealthComponent()->StartHealth(), c.health) << name;
        EXPECT_FLOAT_EQ(unit->HealthComponent()->Health(), c.health) << name;
        EXPECT_FLOAT_EQ(unit->Damage(), c.damage) << name;
        EXPECT_EQ(unit->Power(), c.power) << name;
        EXPECT_FLOAT_EQ(unit->AttackRange(), r.AttackRange) << name;
        EXPECT_FLOAT_EQ(unit->Reward(), r.Reward) << name;
    }
}

TEST_F(UnitsTest, AUnitGrowsFromNothingToItsPowersSizeInOneSecond) {
    StartBattle();
    const EnemyWaveParams& r = Record("Egg");
    const glm::vec3 full = PlayerTemplate("Egg")->GetTransform()->LocalScale();
    for (int power : {1, 3}) {
        BotPlayer* unit = SendPlayer("Egg", power);
        // The size step counts from power 1: power 1 keeps the template's size, and power 3 adds
        // two steps on each axis.
        const glm::vec3 want = full + glm::vec3(r.PowerScaleStep * static_cast<float>(power - 1));
        // Its first growth step runs at once, from nothing.
        EXPECT_LT(unit->GetTransform()->LocalScale().x, want.x * 0.05f) << power;
        Ticks(kSecond / 2);
        const float half = unit->GetTransform()->LocalScale().x;
        EXPECT_GT(half, 0.0f) << power;
        EXPECT_LT(half, want.x) << power;
        // The extra tick carries the unit past the full second. The comparison after it is exact,
        // so the growth has to end on the target size itself, not merely near it.
        Ticks(kSecond / 2 + 1);
        EXPECT_EQ(unit->GetTransform()->LocalScale(), want) << power;
    }
}

TEST_F(UnitsTest, EachFoodWearsItsOwnSkinAndAnUnknownSkinShowsNothing) {
    StartBattle();
    const std::pair<const char*, SkinType> foods[] = {
        {"Cheese", SkinType::Cheese}, {"Cucumber", SkinType::Cucumber}, {"Egg", SkinType::Egg},
        {"Grape", SkinType::Grape},   {"Sausage", SkinType::Sausage},   {"Steak", SkinType::Steak},
        {"Tomato", SkinType::Tomato}};
    for (const auto& [food, skin] : foods) {
        const EnemyActivateSkin* skins = PlayerTemplate(food)->_skinController.Get();
        // A template carries a single variant, so asking a unit for another food's skin finds
        // nothing to switch on.
        ASSERT_EQ(skins->_skins.size(), 1u) << food;
        EXPECT_EQ(skins->_skins[0]->SkinType, skin) << food;
    }
    BotPlayer* egg = SendPlayer("Egg", 1);
    GameObject* variant = egg->_skinController->_skins[0]->GetGameObject();
    variant->SetActive(false);
    // The egg has no Steak variant. The call must leave the hidden one hidden and not fall back to
    // it.
    egg->ActivateSkin(SkinType::Steak);
    EXPECT_FALSE(variant->ActiveSelf());
    egg->ActivateSkin(SkinType::Egg);
    EXPECT_TRUE(variant->ActiveSelf());
    // Hidden again first, or the check for Random would pass just because the call before had
    // shown the variant. With one variant, Random can only pick that one.
    variant->SetActive(false);
    egg->ActivateSkin(SkinType::Random);
    EXPECT_TRUE(variant->ActiveSelf());
}

// ---- The road and the base ----

TEST_F(UnitsTest, AUnitWalksACompleteRoadAndHitsTheBaseByItsPowerOnce) {
    StartBattle();
    struct Side {
        bool player;
        const char* base;
    };
    // Each side marches on the other's base, so a player unit is paired with EnemyBase and an
    // opponent unit with PlayerBase.
    for (const Side side : {Side{true, "EnemyBase"}, Side{false, "PlayerBase"}}) {
        HealthBase* base = Find(side.base)->GetComponent<HealthBase>();
        const float before = base->Health();
        // Both branches are cast because BotPlayer and Enemy pointers have no common type that the
        // conditional operator could choose by itself.
        UnitBase* unit = side.player ? static_cast<UnitBase*>(SendPlayer("Egg", 2))
                                     : static_cast<UnitBase*>(SendEnemy("Egg", 2));
        // The Ref turns false once the unit is destroyed, so the loop below can wait for the end.
        // The raw pointer may be used only while the Ref still holds.
        Ref<UnitBase> ref(unit);
        const float startZ = unit->GetTransform()->Position().z;
        Ticks(kSecond);
        ASSERT_TRUE(ref);
        // It has set off towards the other side, not towards a tower.
        EXPECT_GT(std::abs(unit->GetTransform()->Position().z - startZ), 1.0f);
        EXPECT_EQ(unit->TowerToAttack(), nullptr);
        for (int i = 0; i < 30 * kSecond && ref; ++i)
            Ticks(1);
        EXPECT_FALSE(ref) << side.base << ": the unit never reached the base";
        // The base loses the unit's power of 2, not its damage value, and loses it once although
        // the unit touches the base and then disappears.
        EXPECT_FLOAT_EQ(base->Health(), before - 2.0f) << side.base;
        EXPECT_TRUE(Spawner().SpawnedBotLinks().empty());
        EXPECT_TRUE(EnemySpawner().SpawnedBotLinks().empty());
    }
}

TEST_F(UnitsTest, ADeadUnitTouchingTheBaseDealsNothing) {
    StartBattle();
    HealthBase* base = Find("EnemyBase")->GetComponent<HealthBase>();
    const float before = base->Health();
    BotPlayer* unit = SendPlayer("Egg", 3);
    Ref<BotPlayer> ref(unit);
    // Killed first and moved afterwards. A dead unit stays in the scene for about a second, so it
    // can still come into contact with the base.
    unit->GetPlayerHealth()->GetDamage(1e6f);
    // Carried onto the base while it falls.
    unit->GetTransform()->SetPosition(base->GetTransform()->Position());
    // Five ticks give the contact time to count. The further second outlasts the fall, after which
    // the object has to be gone.
    Ticks(5);
    EXPECT_FLOAT_EQ(base->Health(), before);
    Ticks(kSecond);
    EXPECT_FALSE(ref);
}

TEST_F(UnitsTest, APlayerUnitHandedNoBaseStandsStillAndAnOpponentKeepsItsBase) {
    StartBattle();
    BotPlayer* mine = SendPlayer("Egg", 1);
    Enemy* theirs = SendEnemy("Egg", 1);
    // The same null has two meanings: the player's unit gives up its base and its agent is
    // switched off, while the opponent's unit keeps the base it has and walks on.
    mine->SetTarget(nullptr);
    theirs->SetTarget(nullptr);
    const glm::vec3 at = mine->GetTransform()->Position();
    const glm::vec3 theirsAt = theirs->GetTransform()->Position();
    Ticks(30);
    EXPECT_FALSE(mine->_agent->Enabled());
    EXPECT_EQ(mine->GetTransform()->Position(), at);
    EXPECT_NE(theirs->GetTransform()->Position(), theirsAt);
}

// ---- A blocked road ----

TEST_F(UnitsTest, ABlockedRoadSendsTheUnitInFrontOfTheNearestTowerAndItStrikesInRange) {
    StartBattle();
    BlockWithPlayerRow();
    // Checks the premise: if the row left a gap, the unit would walk to the base and take no tower
    // as its target.
    ASSERT_NE(OpponentRoad(), NavPathStatus::Complete);
    Enemy* unit = SendEnemy("Egg", 1);
    Ticks(1);
    // TowerToAttack returns the base type shared by both sides' towers, so the cast also proves
    // that the target is one of the player's.
    Tower* target = dynamic_cast<Tower*>(unit->TowerToAttack());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target, Building().GetClosestTower(unit->GetTransform()->Position()));
    // The unit heads for a point 10 in front of the tower along z, not for the tower itself: a
    // tower at z = 20 gives a goal at z = 30.
    const glm::vec3 goal = target->GetTransform()->Position() + glm::vec3(0, 0, 10);
    EXPECT_LT(glm::distance(unit->_agent->Destination(), goal), 1.0f);
    const float full = target->GetPlayerHealth()->Health();
    // Stops at the first loss of health, so the checks after it see the unit at the moment of its
    // first hit. The bound keeps a unit that never strikes from hanging the test.
    for (int i = 0; i < 20 * kSecond && target->GetPlayerHealth()->Health() == full; ++i)
        Ticks(1);
    EXPECT_TRUE(unit->IsAttack());
    EXPECT_LT(target->GetPlayerHealth()->Health(), full);
    EXPECT_LE(Distance(*unit, *target), unit->AttackRange());
    // The opponent's strike shows its own red number.
    Ticks(static_cast<int>(unit->Firerate() * kSecond) + 2);
    // Firerate is the time between strikes in seconds: at 1.5 the wait above is 92 ticks, long
    // enough for another strike. Passing false leaves out the gold reward numbers.
    const std::vector<std::string> texts = FloatingTexts(false);
    // The cast drops the fraction, so a damage of 7.9 is looked for as -7.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "-" + std::to_string(static_cast<int>(unit->Damage()))),
              texts.end());
}

TEST_F(UnitsTest, TheRoadOpeningMidStrikeMakesTheUnitWalkInTheSameFrame) {
    StartBattle();
    BlockWithPlayerRow();
    Enemy* unit = SendEnemy("Egg", 1);
    for (int i = 0; i < 20 * kSecond && !unit->IsAttack(); ++i)
        Ticks(1);
    ASSERT_TRUE(unit->IsAttack());
    // A tower of the row goes: the road opens.
    Tower* gap = Building().SpawnedTowerLinks().front().Get();
    // The mesh is rebuilt after the tower has been prepared for removal and before its object is
    // destroyed, so the road is already open when the next tick runs.
    gap->PreapareBeforeDestroy();
    Building().UpdateNavmesh();
    Destroy(gap->GetGameObject());
    // One tick only. Within it the unit has to end its attack, drop its target and release its
    // agent; waiting longer would hide a unit that stood idle for a frame.
    Ticks(1);
    EXPECT_FALSE(unit->IsAttack());
    EXPECT_FALSE(unit->_agent->IsStopped());
    EXPECT_EQ(unit->TowerToAttack(), nullptr);
}

TEST_F(UnitsTest, ItsTowerDyingMakesTheUnitTakeTheNextTower) {
    StartBattle();
    BlockWithPlayerRow(9);
    BlockWithPlayerRow(5);  // a second row keeps the road shut when one tower falls
    Enemy* unit = SendEnemy("Egg", 1);
    for (int i = 0; i < 20 * kSecond && !unit->IsAttack(); ++i)
        Ticks(1);
    ASSERT_TRUE(unit->IsAttack());
    // Held as a Ref because the tower is destroyed below, and only a Ref can tell afterwards that
    // it is gone.
    Ref<Tower> first(dynamic_cast<Tower*>(unit->TowerToAttack()));
    first->GetPlayerHealth()->GetDamage(1e6f);
    // Two ticks cover both the removal of the dead tower and the unit's choice of a new one.
    Ticks(2);
    ASSERT_FALSE(first);
    TowerBase* next = unit->TowerToAttack();
    ASSERT_NE(next, nullptr) << "the unit stands with no target";
    Tower* nextTower = dynamic_cast<Tower*>(next);
    const float full = nextTower->GetPlayerHealth()->Health();
    for (int i = 0; i < 20 * kSecond && nextTower->GetPlayerHealth()->Health() == full; ++i)
        Ticks(1);
    EXPECT_LT(nextTower->GetPlayerHealth()->Health(), full);
}

TEST_F(UnitsTest, AUnitPushedOutOfRangeWalksBackAndStrikesAgain) {
    StartBattle();
    BlockWithPlayerRow();
    Enemy* unit = SendEnemy("Egg", 1);
    for (int i = 0; i < 20 * kSecond && !unit->IsAttack(); ++i)
        Ticks(1);
    ASSERT_TRUE(unit->IsAttack());
    Tower* target = dynamic_cast<Tower*>(unit->TowerToAttack());
    // The crowd shoves it well beyond its range, away from the row.
    const glm::vec3 away =
        target->GetTransform()->Position() + glm::vec3(0, 0, unit->AttackRange() + 4.0f);
    // Range plus 4 along z puts the unit outside striking distance, on the side it came from: with
    // a range of 12 it stands 16 away.
    unit->GetTransform()->SetPosition(away);
    Ticks(1);
    // The agent stood stopped while the unit was striking. If it stayed stopped, the unit could
    // never come back into range.
    EXPECT_FALSE(unit->_agent->IsStopped());
    // Read after the push, so the strikes made before it do not count as the unit's return.
    const float before = target->GetPlayerHealth()->Health();
    for (int i = 0; i < 20 * kSecond && target->GetPlayerHealth()->Health() == before; ++i)
        Ticks(1);
    EXPECT_LT(target->GetPlayerHealth()->Health(), before);
    EXPECT_LE(Distance(*unit, *target), unit->AttackRange());
}

TEST_F(UnitsTest, AUnitStoppedBeyondItsRangeInFrontOfTheTowerWalksUpAndStrikes) {
    StartBattle();
    BlockWithPlayerRow();
    Enemy* unit = SendEnemy("Egg", 1);
    Ticks(1);
    Tower* target = dynamic_cast<Tower*>(unit->TowerToAttack());
    ASSERT_NE(target, nullptr);
    // The unit's goal lies 10 in front of the tower, so with a range of 6 it arrives 4 short of
    // striking distance. It then has to go closer instead of waiting at that point.
    unit->_attackRange = 6.0f;  // short of the point in front of the tower
    const float full = target->GetPlayerHealth()->Health();
    for (int i = 0; i < 25 * kSecond && target->GetPlayerHealth()->Health() == full; ++i)
        Ticks(1);
    EXPECT_LT(target->GetPlayerHealth()->Health(), full);
    EXPECT_LE(Distance(*unit, *target), 6.0f);
}

TEST_F(UnitsTest, APlayerUnitBesiegesTheNearestOfTheOpponentsTowers) {
    StartBattle();
    GameObject* original = Game().Scenes().Templates().Find("enemy_tower.plate");
    std::vector<EnemyTower*> towers;
    // The opponent's row is put up by hand: each tower is spawned on its cell, set up and added to
    // the manager. The mesh is rebuilt once, after the fourth.
    for (int n = 9; n <= 12; ++n) {
        GridCell* cell = Get<GridCell>(("EnemyCell" + std::to_string(n)).c_str());
        EnemyTower* tower = cell->EnemySpawnTower(original->GetComponent<EnemyTower>());
        tower->SetupTowerWithParams(1, false);
        EnemyBuildingManager::Instance->AddTower(tower);
        towers.push_back(tower);
    }
    Building().UpdateNavmesh();
    BotPlayer* unit = SendPlayer("Egg", 1);
    // The health of the whole row is summed, so the loop does not presume which tower is hit. The
    // first drop in the total ends it.
    float before = 0.0f;
    for (EnemyTower* t : towers)
        before += t->GetEnemyHealth()->Health();
    float after = before;
    for (int i = 0; i < 25 * kSecond && after == before; ++i) {
        Ticks(1);
        after = 0.0f;
        for (EnemyTower* t : towers)
            after += t->GetEnemyHealth()->Health();
    }
    EXPECT_LT(after, before);
    EXPECT_TRUE(unit->IsAttack());
    ASSERT_NE(unit->TowerToAttack(), nullptr);
    EXPECT_LE(Distance(*unit, *unit->TowerToAttack()), unit->AttackRange());
    // Of the row, the one it strikes is the nearest.
    for (EnemyTower* t : towers)
        EXPECT_LE(Distance(*unit, *unit->TowerToAttack()), Distance(*unit, *t));
}

// ---- Hits, releases and death ----

TEST_F(UnitsTest, AHitOverTheThresholdReleasesOneBatchAndResetsTheCounter) {
    StartBattle();
    Enemy* unit = SendEnemy("Egg", 5);
    // The release is set up on the live unit, so the template and the units made from it later are
    // not changed.
    unit->_spawnAfterDMG = true;
    unit->_dmgNeedToSpawn = 20.0f;
    unit->_spawnOnDmgCount = 1;
    unit->_enemyToSpawnAfterDMG = EnemyTemplate("Egg")->GetGameObject();
    ASSERT_GT(unit->HealthComponent()->Health(), 50.0f);
    // 50 is two and a half times the threshold of 20, yet only one batch of one unit follows: the
    // list holds the maker and one more. The counter goes back to 0 and does not keep the
    // remaining 30.
    unit->HealthComponent()->GetDamage(50.0f);
    EXPECT_EQ(EnemySpawner().SpawnedBotLinks().size(), 2u);
    EXPECT_FLOAT_EQ(unit->_dmgGet, 0.0f);
    // The released unit takes its record's power, where its maker stands.
    const Enemy* released = EnemySpawner().SpawnedBotLinks().back().Get();
    // The released unit does not inherit its maker's power of 5.
    EXPECT_EQ(released->Power(), Record("Egg").Power);
    EXPECT_EQ(released->GetTransform()->Position(), unit->GetTransform()->Position());
    // 10 is below the threshold, so nothing is released and the hit is only added to the counter,
    // which starts again from 0.
    unit->HealthComponent()->GetDamage(10.0f);
    EXPECT_EQ(EnemySpawner().SpawnedBotLinks().size(), 2u);
    EXPECT_FLOAT_EQ(unit->_dmgGet, 10.0f);
}

TEST_F(UnitsTest, DeathPaysTheKillerLeavesTheListAndTheUnitGoesASecondLater) {
    StartBattle();
    ResourceManager& bank = *ResourceManager::Instance;
    int killRewards = 0;
    bank.OnAddMoneyFromEnemy.Add([&killRewards] { ++killRewards; });
    const float before = bank.Resource();
    Enemy* unit = SendEnemy("Egg", 1);
    Ref<Enemy> ref(unit);
    unit->HealthComponent()->GetDamage(1e6f);
    // The reward, its event and the removal from the list all happen inside the damage call, so
    // they are checked before any tick. Only the object itself stays on for its death animation.
    EXPECT_FLOAT_EQ(bank.Resource(), before + Record("Egg").Reward);
    EXPECT_EQ(killRewards, 1);
    EXPECT_TRUE(EnemySpawner().SpawnedBotLinks().empty());
    Ticks(1);
    const std::vector<std::string> gold = FloatingTexts(true);
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0], std::to_string(static_cast<int>(Record("Egg").Reward)));
    // With the tick above this makes 56 ticks since the death, still inside the second. The ten
    // after it make 66, when the unit has to be gone.
    Ticks(kSecond - 5);
    EXPECT_TRUE(ref) << "gone before its death animation played";
    Ticks(10);
    EXPECT_FALSE(ref);
    // A player unit's death pays the opponent.
    const float enemyBefore = EnemyResourceManager::Instance->Resource();
    SendPlayer("Egg", 1)->HealthComponent()->GetDamage(1e6f);
    EXPECT_FLOAT_EQ(EnemyResourceManager::Instance->Resource(), enemyBefore + Record("Egg").Reward);
}

TEST_F(UnitsTest, ADyingUnitStopsStrikingAndMoving) {
    StartBattle();
    BlockWithPlayerRow();
    Enemy* unit = SendEnemy("Egg", 1);
    Tower* target = nullptr;
    for (int i = 0; i < 20 * kSecond && !unit->IsAttack(); ++i)
        Ticks(1);
    ASSERT_TRUE(unit->IsAttack());
    target = dynamic_cast<Tower*>(unit->TowerToAttack());
    unit->HealthComponent()->GetDamage(1e6f);
    // Read after the unit's death, so a strike that landed before it cannot be taken for one made
    // while dying.
    const float health = target->GetPlayerHealth()->Health();
    const glm::vec3 at = unit->GetTransform()->Position();
    // 58 ticks stay within the second in which the dead unit still exists, so its position and
    // attack state can still be read below.
    Ticks(kSecond - 2);
    EXPECT_FLOAT_EQ(target->GetPlayerHealth()->Health(), health);
    EXPECT_EQ(unit->GetTransform()->Position(), at);
    EXPECT_FALSE(unit->IsAttack());
}

// ---- Deal queues and nearest units ----

TEST_F(UnitsTest, TheDeckIsTheOpenAndChosenCardsDealtOncePerPass) {
    StoreUnitDeck({"Egg", "Grape", "Tomato"});
    StartBattle();
    std::vector<std::string> deck;
    for (const Ref<BotPlayer>& bot : Spawner().Deck())
        deck.push_back(bot->Params()->Name);
    std::sort(deck.begin(), deck.end());
    EXPECT_EQ(deck, (std::vector<std::string>{"Egg", "Grape", "Tomato"}));
    // The two cards took the first two of a pass; the third deal ends it.
    std::vector<std::string> pass{UnitCard(1)->CurrentBot()->Params()->Name,
                                  UnitCard(2)->CurrentBot()->Params()->Name,
                                  Spawner().GetCurrentBotAndUpdate()->Params()->Name};
    // Sorted like the deck above, because the order within a pass is random and only its contents
    // are fixed.
    std::sort(pass.begin(), pass.end());
    EXPECT_EQ(pass, deck);
    // The pass is used up by now, so these deals need the queue to fill itself again.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Spawner().GetCurrentBotAndUpdate(), nullptr);
}

TEST_F(UnitsTest, AnEmptyDeckLeavesTheCardsEmptyAndTheySendNothing) {
    StoreUnitDeck({});
    StartBattle();
    // The unit deck has no fallback, unlike the tower deck: with no card chosen the deal gives
    // null, and the cards have to cope with that.
    EXPECT_EQ(Spawner().GetCurrentBotAndUpdate(), nullptr);
    EXPECT_EQ(UnitCard(1)->CurrentBot(), nullptr);
    const float balance = ResourceManager::Instance->Resource();
    ASSERT_TRUE(UnitCard(1)->GetComponent<Button>()->Press());
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), balance);
    EXPECT_TRUE(Spawner().SpawnedBotLinks().empty());
    // The opponent's empty card and an empty level deck send nothing either.
    EnemySpawner().SetEnemyBots({}, 0);
    EnemyBotHand* hand = EnemySpawner().EnemiesInHand().front().Get();
    // The card in hand may have been dealt before the level deck was emptied, so it is cleared
    // separately.
    hand->_currentEnemy.Reset();
    hand->Spawn();
    EXPECT_TRUE(EnemySpawner().SpawnedBotLinks().empty());
    EXPECT_EQ(EnemySpawner().GetCurrentEnemyAndUpdate(), nullptr);
}

TEST_F(UnitsTest, TheNearestUnitSkipsTheExcludedAndTiesGoToTheLater) {
    StartBattle();
    GameObject* probe = Game().Scenes().ActiveScene()->CreateObject("Probe");
    probe->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});
    Enemy* a = SendEnemy("Egg", 1);
    Enemy* b = SendEnemy("Egg", 1);
    Enemy* c = SendEnemy("Egg", 1);
    a->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});  // distance 0 is a fair best
    // This unit and the next are both 3 away from the probe, on opposite sides. Once the unit at
    // distance 0 is excluded they tie, and the one sent later wins.
    b->GetTransform()->SetPosition({3.0f, 0.0f, 0.0f});
    c->GetTransform()->SetPosition({-3.0f, 0.0f, 0.0f});
    const Transform& at = *probe->GetTransform();
    EXPECT_EQ(EnemySpawner().GetClosestTarget(at, nullptr), a);
    // The excluded unit is named by its health component, not by the unit itself.
    EXPECT_EQ(EnemySpawner().GetClosestTarget(at, a->GetEnemyHealth()), c);
    for (Enemy* e : {a, b, c})
        e->HealthComponent()->GetDamage(1e6f);
    // Dead units left the list at the moment of the damage, so there is nothing to find although
    // their objects still lie in the scene.
    EXPECT_EQ(EnemySpawner().GetClosestTarget(at, nullptr), nullptr);
}

TEST_F(UnitsTest, TheNoCardSpawnPaysWhateverTheBalanceAndKeepsTheTemplatesSizeAndPower) {
    StoreUnitDeck({"Egg"});
    StartBattle();
    ResourceManager::Instance->_resource = 1.0f;
    BotPlayer* unit = Spawner().Spawn();
    ASSERT_NE(unit, nullptr);
    // For a unit costing more than the 1 in the bank, the spawn still goes through and the balance
    // stops at 0 instead of turning negative.
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), 0.0f);
    // Compared with no tick in between: this spawn has its full size at once and does not grow
    // from nothing as the units sent by cards do.
    EXPECT_EQ(unit->GetTransform()->LocalScale(),
              PlayerTemplate("Egg")->GetTransform()->LocalScale());
    EXPECT_EQ(unit->Power(), PlayerTemplate("Egg")->Power());
    EXPECT_EQ(Spawner().SpawnedBotLinks().size(), 1u);
}

// ---- Unit cards ----

TEST_F(UnitsTest, PlayingACardPaysOnceSendsItsCountAtItsPowerAndRaisesIncome) {
    StoreUnitDeck({"Egg"});
    StartBattle();
    BotButton* card = UnitCard(1);
    ASSERT_NE(card->CurrentBot(), nullptr);
    const EnemyWaveParams& r = Record("Egg");
    // Both calls add to the card's own numbers and leave the record alone, which is why the checks
    // below can still count from the record.
    card->UpdateCount(1);  // magic raises the count while the card waits
    card->UpdatePower(2);
    EXPECT_EQ(TextOf("UnitCard1CountText"), std::to_string(r.Count + 1));
    EXPECT_EQ(TextOf("UnitCard1PowerText"), std::to_string(r.Power + 2));
    ResourceManager::Instance->_resource = static_cast<float>(r.Cost);
    // Setting the field alone tells nobody, so the event is raised by hand to make the card
    // refresh its mask.
    ResourceManager::Instance->OnResourceValueChange.Invoke();
    EXPECT_FALSE(Shown("UnitCard1Mask"));  // exactly the cost is affordable
    const float income = PassiveIncomeManager::Instance->CurrentPassiveIncome();
    // Behind the VS banner the opponent is idle: the card takes no tap and nothing is paid.
    ASSERT_TRUE(card->GetComponent<Button>()->Press());
    EXPECT_TRUE(Spawner().SpawnedBotLinks().empty());
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), static_cast<float>(r.Cost));
    // Compared by address: the card still holds its unit, and that unit refers to the content's
    // record itself, not to a copy.
    EXPECT_EQ(card->CurrentBot()->Params(), &r);
    Loop().SetGameStart();
    ASSERT_TRUE(card->GetComponent<Button>()->Press());
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), 0.0f);
    ASSERT_EQ(Spawner().SpawnedBotLinks().size(), static_cast<std::size_t>(r.Count + 1));
    for (const Ref<BotPlayer>& bot : Spawner().SpawnedBotLinks())
        EXPECT_EQ(bot->Power(), r.Power + 2);
    // Each unit sent adds the increase, so the count raised by magic raises the income too: a
    // record count of 1 sends two units and adds the increase twice.
    EXPECT_NEAR(PassiveIncomeManager::Instance->CurrentPassiveIncome(),
                income + r.IncreaseIncome * static_cast<float>(r.Count + 1), 1e-4f);
    // Closing: a second tap and a magic change are lost; then the card refills.
    EXPECT_EQ(card->CurrentBot(), nullptr);
    card->UpdatePower(5);
    ASSERT_TRUE(card->GetComponent<Button>()->Press());
    EXPECT_EQ(Spawner().SpawnedBotLinks().size(), static_cast<std::size_t>(r.Count + 1));
    Ticks(kSecond / 2);
    ASSERT_NE(card->CurrentBot(), nullptr);
    // Neither the 2 added before the first play nor the 5 given while the card was closing carries
    // over to the refilled card.
    EXPECT_EQ(card->CurrentPower(), r.Power);
    EXPECT_TRUE(Shown("UnitCard1Mask"));  // the balance is 0 now
    // With several times the price in the bank, one play still pays once.
    ResourceManager::Instance->_resource = 3.0f * static_cast<float>(r.Cost);
    // No change event was raised for the new balance, so the play has to look at the balance
    // itself and not at the mask shown earlier.
    ASSERT_TRUE(card->GetComponent<Button>()->Press());
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), 2.0f * static_cast<float>(r.Cost));
    // The first play sent the record's count plus one and this one sends the plain count, since
    // the refilled card lost its extra unit.
    EXPECT_EQ(Spawner().SpawnedBotLinks().size(), static_cast<std::size_t>(2 * r.Count + 1));
}

// The marks' thresholds come from the content (0.3 and 0.5), so the shipped cards show all three.
TEST_F(UnitsTest, TheIncomeMarkFollowsTheRecordsIncrease) {
    // The thresholds are inclusive: 0.29 still gives mark 0 and 0.3 gives mark 1, then 0.49 gives
    // 1 and 0.5 gives 2.
    const std::pair<float, int> cases[] = {{0.15f, 0}, {0.29f, 0}, {0.3f, 1},
                                           {0.49f, 1}, {0.5f, 2},  {0.8f, 2}};
    StoreUnitDeck({"Egg"});
    StartBattle();
    for (const auto& [increase, mark] : cases) {
        EXPECT_EQ(IncomeMarker(content->Battle.IncomeMarkers, increase), mark) << increase;
        Record("Egg").IncreaseIncome = increase;
        // Adding 0 leaves the count as it is but makes the card redraw, and so pick up the changed
        // increase.
        UnitCard(1)->UpdateCount(0);
        // Exactly one of the three marks may be shown. Marks count from 0 and object names from 1,
        // so mark 0 is the one ending in Income1.
        for (int m = 0; m < 3; ++m) {
            const std::string name = "UnitCard1Income" + std::to_string(m + 1);
            EXPECT_EQ(Shown(name.c_str()), m == mark) << increase << " mark " << m;
        }
    }
}

TEST_F(UnitsTest, TheOpponentsCardSendsItsUnitsAndRefillsAtOnce) {
    StartBattle();
    ASSERT_TRUE(EnemySpawner().IsSetup());
    EnemyBotHand* hand = EnemySpawner().EnemiesInHand().front().Get();
    ASSERT_NE(hand->CurrentEnemy(), nullptr);
    hand->UpdateCount(2);
    // Count, power and increase are read before the send, because the card refills at once and
    // would then describe the next unit.
    const int count = hand->CurrentCount();
    const int power = hand->CurrentPower();
    const float income = EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome();
    const float increase = hand->CurrentEnemy()->Params()->IncreaseIncome;
    EnemySpawner().SpawnEnemyBot(hand);
    ASSERT_EQ(EnemySpawner().SpawnedBotLinks().size(), static_cast<std::size_t>(count));
    for (const Ref<Enemy>& e : EnemySpawner().SpawnedBotLinks())
        EXPECT_EQ(e->Power(), power);
    EXPECT_NEAR(EnemyPassiveIncomeManager::Instance->CurrentPassiveIncome(),
                income + increase * static_cast<float>(count), 1e-4f);
    // No tick has passed since the send: the opponent's card has no closing time during which it
    // is empty, as the player's card does.
    EXPECT_NE(hand->CurrentEnemy(), nullptr);
}

TEST_F(UnitsTest, EveryOpponentTowerAndUnitCarriesABarShownFromItsFirstHit) {
    StartBattle();
    int checked = 0;
    // Runs over the whole template list, so an opponent tower or unit added to it later is checked
    // without a change here.
    for (const TemplateInfo& info : GameTemplates()) {
        if (info.Kind != TemplateKind::EnemyTower && info.Kind != TemplateKind::EnemyUnit) continue;
        SCOPED_TRACE(std::string(info.Id));
        GameObject* original = Game().Scenes().Templates().Find(info.Id);
        ASSERT_NE(original, nullptr);
        // A copy is tested so that the damage below does not reach the template. The quaternion
        // takes w first, so these values mean no rotation.
        GameObject* copy = Instantiate(original, {0, 0, 5}, glm::quat(1, 0, 0, 0));
        auto* bar = copy->GetComponent<EnemyHealthBar>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->_visual && bar->_barFill && bar->_alphaController);
        // The copy's bar has to watch the copy's own health. A reference still pointing at the
        // template would never see the hits on this object.
        EXPECT_EQ(bar->_enemyHealth.Get(), copy->GetComponent<EnemyHealth>());
        EXPECT_EQ(bar->_visual->GetTransform()->Parent(), copy->GetTransform());
        EXPECT_FALSE(bar->_visual->ActiveSelf()) << "hidden at full health";
        bar->_enemyHealth->Setup(10.0f);
        bar->_enemyHealth->GetDamage(4.0f);
        EXPECT_TRUE(bar->_visual->ActiveSelf());
        Ticks(30);
        // 10 less 4 leaves 6 of 10, a fill of 0.6. The bar appears on the hit itself, and the fill
        // is read only after half a second.
        EXPECT_NEAR(bar->_barFill->FillAmount(), 0.6f, 1e-3f);
        ++checked;
    }
    // Without this the test would pass even if the list held no opponent templates and the loop
    // checked nothing.
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace ps::test
