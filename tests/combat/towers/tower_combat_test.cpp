// Towers fighting on the real battle scene, headless: target choice and replacement, the reload
// rhythm, shot damage by kind and level, ricochets, area damage, ground hits, fire zones, the
// sides' filters, the rewards of kills and shots taken again from the scene's pool.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "combat/towers/bullet.h"
#include "combat/towers/fire_trigger.h"
#include "combat/towers/tower_projectiles.h"
#include "combat/towers/tower_stats.h"
#include "combat/units/units_fixture.h"
#include "match/combat_layers.h"
#include "platform/core/debug_dump.h"
#include "platform/core/object_pool.h"
#include "platform/core/scene.h"
#include "platform/core/timed_destroy.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particle_effect.h"
#include "platform/time/time.h"
#include "platform/trace/trace.h"
#include "support/trace_lines.h"

namespace ps::test {
namespace {

constexpr int kSecond = 60;
constexpr float kTough = 1e6f;  // health no shot in these tests can take

struct TowerCombatTest : UnitsTest {
    void SetUp() override {
        UnitsTest::SetUp();
        StoreDeck({"Axe"});
    }

    // An opponent unit standing still at `at`, fully grown, with `health`.
    Enemy* Stand(const glm::vec3& at, float health = kTough) {
        Enemy* unit = SendEnemy("Egg", 1);
        unit->_enemyBase.Reset();  // no base to walk to: it stays where it is put
        unit->GetTransform()->SetPosition(at);
        unit->GetTransform()->SetLocalScale(unit->NeedSize());
        unit->GetEnemyHealth()->Setup(health);
        return unit;
    }
    BotPlayer* StandPlayer(const glm::vec3& at, float health = kTough) {
        BotPlayer* unit = SendPlayer("Egg", 1);
        unit->_enemyBase.Reset();
        unit->GetTransform()->SetPosition(at);
        unit->GetTransform()->SetLocalScale(unit->NeedSize());
        unit->GetPlayerHealth()->Setup(health);
        return unit;
    }
    glm::vec3 At(const Component& c) { return c.GetTransform()->Position(); }
    // The hits a health takes from now on.
    std::vector<float>& Hits(HealthBase* health) {
        auto& list = _hits.emplace_back(std::make_unique<std::vector<float>>());
        std::vector<float>* out = list.get();
        health->OnDamage.Add([out](float dmg) { out->push_back(dmg); });
        return *out;
    }
    int LiveBullets() {
        std::vector<BulletBase*> all;
        Game().Scenes().ActiveScene()->FindObjectsOfType(all);
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](BulletBase* b) {
            return !b->IsBeingDestroyed() && b->GetGameObject()->ActiveInHierarchy();
        }));
    }
    // A bullet of `kind` fired by hand from `from` at `target`.
    BulletBase* Shoot(TowerType kind, const glm::vec3& from, HealthBase* target) {
        BulletBase* original = BulletTemplate(Game().Scenes(), kind, false);
        GameObject* copy = Instantiate(original->GetGameObject(), from, glm::quat(1, 0, 0, 0));
        auto* bullet = copy->GetComponent<BulletBase>();
        bullet->SetTarget(target);
        return bullet;
    }
    const TowerWeapon& Weapon(TowerType type) {
        for (const TowerWeapon& w : content->Battle.Weapons) {
            if (w.TowerType == type) return w;
        }
        ADD_FAILURE() << "no weapon";
        return content->Battle.Weapons.front();
    }

    std::vector<std::unique_ptr<std::vector<float>>> _hits;
};

// ---- Targets ----

TEST_F(TowerCombatTest, TargetsAreOpposingUnitsOnlyAndALeavingTargetIsReplacedAfterTheReload) {
    StartBattle();
    Tower* tower = Place("Axe", 9, 1);
    const glm::vec3 t = At(*tower);
    // The opponent's base and a player unit in range are no targets.
    auto* base = Find("EnemyBase")->GetComponent<Collider>();
    tower->OnRangeEnter(*base);
    StandPlayer(t + glm::vec3(2, 0, 3));
    Ticks(5);
    EXPECT_EQ(tower->CurrentTarget(), nullptr);
    EXPECT_TRUE(tower->Enemies().empty());

    Enemy* a = Stand(t + glm::vec3(0, 0, 6));
    Ticks(3);
    ASSERT_EQ(tower->CurrentTarget(), a->GetEnemyHealth());
    Enemy* b = Stand(t + glm::vec3(3, 0, 6));
    Ticks(kSecond / 2);  // the first shot has gone: the tower is reloading
    std::vector<float>& onB = Hits(b->GetEnemyHealth());
    a->GetTransform()->SetPosition(t + glm::vec3(0, 0, 40));
    Ticks(3);
    EXPECT_NE(tower->CurrentTarget(), a->GetEnemyHealth());
    // Not at once: the reload that began with the shot at `a` runs first.
    Ticks(kSecond / 2);
    EXPECT_TRUE(onB.empty());
    Ticks(static_cast<int>((tower->FireRate() + kTowerShotAt) * kSecond) - kSecond / 2);
    EXPECT_EQ(tower->CurrentTarget(), b->GetEnemyHealth());
    EXPECT_EQ(onB.size(), 1u);
}

// When the target falls, the next is drawn among the units in range: over seeds, each of them.
TEST_F(TowerCombatTest, ATargetDrawReachesEveryUnitInRange) {
    std::vector<bool> drawn(3, false);
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        StartBattle(seed);
        Tower* tower = Place("Axe", 9, 1);
        Enemy* first = Stand(At(*tower) + glm::vec3(0, 0, 6));
        Ticks(3);
        ASSERT_EQ(tower->CurrentTarget(), first->GetEnemyHealth());
        std::vector<Enemy*> others;
        for (int i = 0; i < 3; ++i)
            others.push_back(Stand(At(*tower) + glm::vec3(-3.0f + 3.0f * i, 0, 7)));
        Ticks(3);
        first->GetEnemyHealth()->GetDamage(2.0f * kTough);
        Ticks(2 * kSecond);
        for (int i = 0; i < 3; ++i)
            drawn[i] = drawn[i] || tower->CurrentTarget() == others[i]->GetEnemyHealth();
    }
    EXPECT_EQ(drawn, std::vector<bool>(3, true));
}

TEST_F(TowerCombatTest, OneUnitInRangeDrawsOneBulletEvenWithASecondTarget) {
    StartBattle();
    Tower* tower = Place("Axe", 9, 6);
    ASSERT_TRUE(tower->SecondTarget());
    Enemy* a = Stand(At(*tower) + glm::vec3(0, 0, 6));
    int most = 0;
    for (int i = 0; i < 2 * kSecond; ++i) {
        Ticks(1);
        most = std::max(most, LiveBullets());
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(tower->CurrentTargetSecond(), nullptr);
    // A second unit becomes the second target, and each shot then throws two.
    Enemy* b = Stand(At(*tower) + glm::vec3(3, 0, 6));
    Ticks(3);
    EXPECT_EQ(tower->CurrentTarget(), a->GetEnemyHealth());
    EXPECT_EQ(tower->CurrentTargetSecond(), b->GetEnemyHealth());
    // The first target falls: the one left is drawn as the first target and is not also the
    // second, so it takes one bullet a shot.
    a->GetEnemyHealth()->GetDamage(2 * kTough);
    Ticks(kSecond / 2);  // a shot already on its way may still carry two
    most = 0;
    for (int i = 0; i < 3 * kSecond; ++i) {
        Ticks(1);
        most = std::max(most, LiveBullets());
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(tower->CurrentTarget(), b->GetEnemyHealth());
}

// A level-up across a band shows the next stage mid-clip; its Idle drops the clip's event, and
// the reload still comes.
TEST_F(TowerCombatTest, AStageChangeMidAttackDoesNotSilenceTheTower) {
    StartBattle();
    Tower* tower = Place("Axe", 9, 2);
    Enemy* unit = Stand(At(*tower) + glm::vec3(0, 0, 6));
    Ticks(2);  // the attack clip has started; its event is 0.2 s away
    tower->AddLevel(1);
    std::vector<float>& hits = Hits(unit->GetEnemyHealth());
    Ticks(5 * kSecond);
    EXPECT_GE(hits.size(), 3u);
}

TEST_F(TowerCombatTest, AnEmptiedRangeIsLookedAtAgainEveryReload) {
    StoreDeck({"Grill"});
    StartBattle();
    Tower* tower = Place("Grill", 9, 1);
    Enemy* unit = Stand(At(*tower) + glm::vec3(0, 0, 3), 1.0f);
    Ticks(5);
    ASSERT_TRUE(tower->_fireObject->GetGameObject()->ActiveSelf());
    // A unit that dies leaves no exit behind: the next look finds the range empty.
    unit->GetEnemyHealth()->GetDamage(10.0f);
    Ticks(static_cast<int>((1.0f + tower->FireRate() + kTowerAttackClip) * kSecond) + 5);
    EXPECT_FALSE(tower->_fireObject->GetGameObject()->ActiveSelf());
    EXPECT_EQ(LiveBullets(), 0);  // the Grill throws nothing
}

// ---- Rhythm and damage ----

struct RhythmCase {
    const char* kind;
    int level;
    int units;
    bool streaming = false;  // a further unit enters every 0.25 s, most of them in a reload
};

class TowerRhythm : public TowerCombatTest, public ::testing::WithParamInterface<RhythmCase> {};

// Hits in 10 s of game time: a shot at the clip's event, then the reload, again and again.
TEST_P(TowerRhythm, HitsInTenSeconds) {
    const RhythmCase& c = GetParam();
    StoreDeck({c.kind});
    StartBattle();
    Tower* tower = Place(c.kind, 9, c.level);
    std::vector<std::vector<float>*> hits;
    for (int i = 0; i < c.units; ++i)
        hits.push_back(&Hits(Stand(At(*tower) + glm::vec3(1.5f * i, 0, 6))->GetEnemyHealth()));
    for (int quarter = 0; quarter < 40; ++quarter) {
        if (c.streaming) {
            const glm::vec3 at(-4.0f + 0.2f * static_cast<float>(quarter), 0.0f, 7.0f);
            hits.push_back(&Hits(Stand(At(*tower) + at)->GetEnemyHealth()));
        }
        Ticks(kSecond / 4);
    }
    std::size_t total = 0;
    for (auto* h : hits)
        total += h->size();
    const float period = tower->FireRate() + kTowerShotAt;
    const bool two = tower->SecondTarget() && (c.units >= 2 || c.streaming);
    const auto expected = static_cast<std::size_t>(10.0f / period) * (two ? 2 : 1);
    EXPECT_NEAR(static_cast<double>(total), static_cast<double>(expected), two ? 2 : 1) << period;
}

INSTANTIATE_TEST_SUITE_P(Kinds, TowerRhythm,
                         ::testing::Values(RhythmCase{"Axe", 1, 1}, RhythmCase{"Axe", 3, 1},
                                           RhythmCase{"Axe", 6, 2}, RhythmCase{"Stick", 1, 1},
                                           RhythmCase{"Stick", 6, 1}, RhythmCase{"Wok", 1, 1},
                                           RhythmCase{"Axe", 1, 1, true},
                                           RhythmCase{"Axe", 6, 1, true},
                                           RhythmCase{"Stick", 1, 1, true}),
                         [](const auto& info) {
                             return std::string(info.param.kind) + "Level" +
                                    std::to_string(info.param.level) + "With" +
                                    std::to_string(info.param.units) +
                                    (info.param.streaming ? "AndOneEnteringEveryQuarter" : "");
                         });

struct DamageCase {
    const char* kind;
    TowerType type;
};

class ShotDamageOnTheField : public TowerCombatTest,
                             public ::testing::WithParamInterface<DamageCase> {};

// Template damage × (1 + DamageMultiplier × level + DamageMultiplierLevelCard × card level).
TEST_P(ShotDamageOnTheField, GrowsWithLevelAndCardLevel) {
    const DamageCase& c = GetParam();
    StoreDeck({c.kind});
    StartBattle();
    TowerData& record = *content->FindTower(c.kind);
    record.UpgradeNumber = 2;
    int cell = 9;
    for (int level : {1, 5, 10}) {
        Tower* tower = Place(c.kind, cell, level);
        Enemy* unit = Stand(At(*tower) + glm::vec3(0, 0, 5));
        std::vector<float>& hits = Hits(unit->GetEnemyHealth());
        Ticks(kSecond);
        ASSERT_FALSE(hits.empty()) << "level " << level;
        const float want = Weapon(c.type).Damage * (1.0f + record.DamageMultiplier * level +
                                                    record.DamageMultiplierLevelCard * 2.0f);
        EXPECT_FLOAT_EQ(hits.front(), want) << "level " << level;
        Destroy(tower->GetGameObject());
        Destroy(unit->GetGameObject());
        Ticks(1);
        ++cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShotDamageOnTheField,
                         ::testing::Values(DamageCase{"Axe", TowerType::Axe},
                                           DamageCase{"Plate", TowerType::Plate},
                                           DamageCase{"Stick", TowerType::Stick},
                                           DamageCase{"Wok", TowerType::Wok}),
                         [](const auto& info) { return std::string(info.param.kind); });

// ---- Ricochets ----

TEST(BounceDamage, SeventyPercentRoundedToTwoDecimalsTiesToEven) {
    struct {
        float before, after;
    } cases[] = {{10.0f, 7.0f}, {1.25f, 0.88f}, {9.0f, 6.3f}, {0.05f, 0.04f}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(BounceDamage(c.before), c.after) << c.before;
}

TEST_F(TowerCombatTest, ARicochetCountOfZeroHitsOnce) {
    StoreDeck({"Plate"});
    StartBattle();
    Tower* tower = Place("Plate", 9, 1);
    tower->_isRicoshet = true;
    tower->_ricoshetCount = 0;
    Enemy* a = Stand(At(*tower) + glm::vec3(0, 0, 6));
    Enemy* b = Stand(At(*tower) + glm::vec3(1, 0, 6.5f));
    std::vector<float>& onA = Hits(a->GetEnemyHealth());
    std::vector<float>& onB = Hits(b->GetEnemyHealth());
    Ticks(kSecond);
    EXPECT_EQ(onA.size() + onB.size(), 1u);
}

TEST_F(TowerCombatTest, ABounceGoesToTheNearestOtherUnitAndEndsWhenNoneIsLeft) {
    StoreDeck({"Plate"});
    StartBattle();
    const glm::vec3 far(0, 0, 0);
    Enemy* target = Stand(far + glm::vec3(0, 0, 6));
    Enemy* near = Stand(far + glm::vec3(3, 0, 6));
    Enemy* farther = Stand(far + glm::vec3(-6, 0, 6));
    std::vector<float>& onTarget = Hits(target->GetEnemyHealth());
    std::vector<float>& onNear = Hits(near->GetEnemyHealth());
    std::vector<float>& onFarther = Hits(farther->GetEnemyHealth());
    BulletBase* original = BulletTemplate(Game().Scenes(), TowerType::Plate, false);
    BulletBase* shot = Shoot(TowerType::Plate, far + glm::vec3(0, 2, -2), target->GetEnemyHealth());
    shot->SetRicoshet(1, 0, original);
    shot->SetCanUseBullet();
    Ticks(kSecond);
    ASSERT_EQ(onTarget.size(), 1u);
    ASSERT_EQ(onNear.size(), 1u);
    EXPECT_TRUE(onFarther.empty());
    EXPECT_FLOAT_EQ(onNear[0], BounceDamage(onTarget[0]));
    EXPECT_EQ(LiveBullets(), 0);

    // Alone on the field, a chain of four ends after its first hit.
    Destroy(near->GetGameObject());
    Destroy(farther->GetGameObject());
    Ticks(1);
    shot = Shoot(TowerType::Plate, far + glm::vec3(0, 2, -2), target->GetEnemyHealth());
    shot->SetRicoshet(4, 0, original);
    shot->SetCanUseBullet();
    Ticks(kSecond);
    EXPECT_EQ(onTarget.size(), 2u);
    EXPECT_EQ(LiveBullets(), 0);
}

// The opponent's bounces start again from the template's damage instead of weakening.
TEST_F(TowerCombatTest, AnOpponentBounceKeepsTheTemplateDamage) {
    StartBattle();
    BotPlayer* target = StandPlayer({0, 0, -6});
    BotPlayer* near = StandPlayer({3, 0, -6});
    std::vector<float>& onTarget = Hits(target->GetPlayerHealth());
    std::vector<float>& onNear = Hits(near->GetPlayerHealth());
    BulletBase* original = BulletTemplate(Game().Scenes(), TowerType::Plate, true);
    GameObject* copy = Instantiate(original->GetGameObject(), {0, 2, 2}, glm::quat(1, 0, 0, 0));
    auto* shot = copy->GetComponent<BulletBase>();
    shot->SetTarget(target->GetPlayerHealth());
    shot->SetRicoshet(1, 0, original);
    shot->SetDmg(20.0f);
    shot->SetCanUseBullet();
    Ticks(kSecond);
    EXPECT_EQ(onTarget, std::vector<float>{20.0f});
    EXPECT_EQ(onNear, std::vector<float>{Weapon(TowerType::Plate).Damage});
}

// ---- Area damage and what bullets hit ----

TEST_F(TowerCombatTest, AreaDamageHurtsEachNeighbourOnceAndSparesTheBase) {
    StoreDeck({"Wok"});
    StartBattle();
    const float halfLength = content->Battle.Field.Length * 0.5f;
    // Three units just in front of the opponent's castle, one with two colliders.
    const glm::vec3 front(0, 0, halfLength - 4.0f);
    Enemy* hit = Stand(front);
    Enemy* left = Stand(front + glm::vec3(-1.5f, 0, 0));
    Enemy* right = Stand(front + glm::vec3(1.5f, 0, 0));
    auto* extra = right->GetGameObject()->AddComponent<Collider>();
    extra->SetRadius(0.4f);
    SetCombatLayer(*extra, CombatLayer::EnemyUnit);
    Enemy* away = Stand(front + glm::vec3(8, 0, 0));
    HealthBase* base = Find("EnemyBase")->GetComponent<EnemyHealth>();
    const float baseBefore = base->Health();
    std::vector<std::vector<float>*> hits;
    for (Enemy* e : {hit, left, right, away})
        hits.push_back(&Hits(e->GetEnemyHealth()));
    BulletBase* shot = Shoot(TowerType::Wok, front + glm::vec3(0, 2, -6), hit->GetEnemyHealth());
    shot->SetAOE(6.0f);  // wide enough to reach the castle's collider
    Ticks(kSecond);
    const float dmg = Weapon(TowerType::Wok).Damage;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*hits[i], std::vector<float>{dmg}) << "unit " << i;
    EXPECT_TRUE(hits[3]->empty());
    EXPECT_FLOAT_EQ(base->Health(), baseBefore);

    // A plain bullet into the castle ends there and leaves it whole.
    HealthBase* aim = Find("EnemyBase")->GetComponent<EnemyHealth>();
    Shoot(TowerType::Axe, front + glm::vec3(0, 2, 0), aim);
    Ticks(kSecond);
    EXPECT_FLOAT_EQ(base->Health(), baseBefore);
    EXPECT_EQ(LiveBullets(), 0);
}

TEST_F(TowerCombatTest, ABulletThatHitsTheGroundEndsThereWithoutDamage) {
    StartBattle();
    Enemy* unit = Stand({0, 0, 0});
    std::vector<float>& hits = Hits(unit->GetEnemyHealth());
    // Aimed at the unit's feet from above and behind a low wall of nothing: it meets the ground
    // short of the unit.
    unit->GetEnemyHealth()->SetOffsetForBullet({0, 0, -3});
    Shoot(TowerType::Axe, {0, 3, -6}, unit->GetEnemyHealth());
    Ticks(kSecond / 2);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(LiveBullets(), 0);
}

TEST_F(TowerCombatTest, AMissEndsWhenItLeavesTheFieldOrOutlivesItsLifetime) {
    StartBattle();
    Enemy* unit = Stand({0, 0, 0});
    // Aimed high over the unit: nothing stops it but the field's end.
    unit->GetEnemyHealth()->SetOffsetForBullet({0, 40, 0});
    Shoot(TowerType::Stick, {0, 3, -6}, unit->GetEnemyHealth());
    Ticks(1);
    EXPECT_EQ(LiveBullets(), 1);
    Ticks(4 * kSecond);
    EXPECT_EQ(LiveBullets(), 0);
}

struct SideCase {
    const char* name;
    bool playerTower;
};

void PrintTo(const SideCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnSide : public TowerCombatTest, public ::testing::WithParamInterface<SideCase> {
protected:
    // The character has turned its muzzle to the target.
    void FacesTarget(const TowerBase& tower, const Component& target) {
        ASSERT_TRUE(tower._gunPosition);
        const glm::vec3 aim = At(target) - At(tower);
        const glm::vec3 muzzle = tower._gunPosition->Position() - At(tower);
        EXPECT_GT(glm::dot(glm::normalize(glm::vec2(aim.x, aim.z)),
                           glm::normalize(glm::vec2(muzzle.x, muzzle.z))),
                  0.9f);
    }
};

// A unit of the tower's own side stands in the line of fire: the bullets pass through it.
TEST_P(OwnSide, NoBulletHitsItsOwnSide) {
    StoreDeck({"Stick"});
    StartBattle();
    if (GetParam().playerTower) {
        Tower* tower = Place("Stick", 9, 1);
        BotPlayer* friendly = StandPlayer(At(*tower) + glm::vec3(0, 0, 4));
        Enemy* target = Stand(At(*tower) + glm::vec3(0, 0, 9));
        std::vector<float>& onFriend = Hits(friendly->GetPlayerHealth());
        std::vector<float>& onTarget = Hits(target->GetEnemyHealth());
        Ticks(3 * kSecond);
        EXPECT_TRUE(onFriend.empty());
        EXPECT_FALSE(onTarget.empty());
        FacesTarget(*tower, *target);
    } else {
        GameObject* original = Game().Scenes().Templates().Find("enemy_tower.stick");
        const glm::vec3 at(-7.5f, 0, 10.5f);
        GameObject* copy = Instantiate(original, at, glm::quat(1, 0, 0, 0));
        auto* tower = copy->GetComponent<EnemyTower>();
        tower->SetupTowerWithParams(1, false);
        Enemy* friendly = Stand(at + glm::vec3(0, 0, -4));
        BotPlayer* target = StandPlayer(at + glm::vec3(0, 0, -9));
        std::vector<float>& onFriend = Hits(friendly->GetEnemyHealth());
        std::vector<float>& onTarget = Hits(target->GetPlayerHealth());
        Ticks(3 * kSecond);
        EXPECT_TRUE(onFriend.empty());
        EXPECT_FALSE(onTarget.empty());
        FacesTarget(*tower, *target);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, OwnSide,
                         ::testing::Values(SideCase{"PlayerTower", true},
                                           SideCase{"OpponentTower", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Fire zones ----

struct FireCase {
    int level;
    int units;
};

class FireZone : public TowerCombatTest, public ::testing::WithParamInterface<FireCase> {};

// Ticks of the band's row × DamageMultiplier × level, one per cool-down shared by the zone.
TEST_P(FireZone, TicksByBandAndSharedCooldown) {
    const FireCase& c = GetParam();
    StoreDeck({"Grill"});
    StartBattle();
    Tower* tower = Place("Grill", 9, c.level);
    const TowerData& record = *tower->Data();
    const int band = LevelBand(record, c.level);
    std::vector<std::vector<float>*> hits;
    for (int i = 0; i < c.units; ++i)
        hits.push_back(&Hits(Stand(At(*tower) + glm::vec3(1.5f * i, 0, 3))->GetEnemyHealth()));
    Ticks(10 * kSecond);
    const TowerWeapon& weapon = Weapon(TowerType::Grill);
    const auto b = static_cast<std::size_t>(band);
    const float perTick = weapon.FireDamage[b] * record.DamageMultiplier * c.level;
    std::size_t total = 0;
    for (auto* h : hits) {
        for (float d : *h)
            EXPECT_FLOAT_EQ(d, perTick);
        total += h->size();
    }
    // The cool-down fills by one step per staying unit and empties on a tick.
    const float step = 0.02f;
    const float stepsPerTick = (std::ceil(weapon.FireRate[b] / step - 1e-3f) + 1.0f) / c.units;
    const double expected = 10.0 / (stepsPerTick * step);
    EXPECT_NEAR(static_cast<double>(total), expected, 2.0 + 0.1 * expected);
}

INSTANTIATE_TEST_SUITE_P(Bands, FireZone,
                         ::testing::Values(FireCase{1, 1}, FireCase{1, 2}, FireCase{3, 1},
                                           FireCase{7, 1}, FireCase{7, 2}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "With" +
                                    std::to_string(info.param.units);
                         });

// ---- Kills ----

TEST_F(TowerCombatTest, AKillPaysTheRewardWithGoldTextAndIsRecordedWithItsKiller) {
    std::string error;
    const auto path = dir / "trace.jsonl";
    auto trace = MatchTrace::Open(Game(), path, error);
    ASSERT_TRUE(trace) << error;
    Game().AddSystem(std::move(trace));
    StartBattle();
    Tower* tower = Place("Axe", 9, 1);
    Enemy* unit = Stand(At(*tower) + glm::vec3(0, 0, 5), 1.0f);
    const float reward = unit->Reward();
    ASSERT_GT(reward, 0.0f);
    const float before = ResourceManager::Instance->Resource();
    Ticks(kSecond);
    EXPECT_TRUE(unit->IsDie());
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), before + reward);
    EXPECT_EQ(FloatingTexts(true), std::vector<std::string>{fmt::format("{}", reward)});
    std::vector<nlohmann::json> deaths;
    for (const nlohmann::json& event : test::ReadTraceLines(path)) {
        if (event["event"] == "death") deaths.push_back(event);
    }
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["side"], "enemy");
    EXPECT_EQ(deaths[0]["what"], "Egg");
    EXPECT_EQ(deaths[0]["by"], "Axe");
}

// ---- Shots from the pool ----

struct PoolCase {
    const char* kind;
    TowerType type;
    bool area;
    int bounces;
};

void PrintTo(const PoolCase& c, std::ostream* os) {
    *os << c.kind;
}

class PooledShot : public TowerCombatTest, public ::testing::WithParamInterface<PoolCase> {
protected:
    // What a player could tell apart in one attack: every bullet's place each tick, the hit
    // bursts' sparks, the hits taken.
    struct Attack {
        std::vector<glm::vec3> flight;
        std::vector<glm::vec4> sparks;
        std::vector<float> hits;
        std::vector<const BulletBase*> bullets;
    };
    std::vector<BulletBase*> AllBullets() {
        std::vector<BulletBase*> all;
        Game().Scenes().ActiveScene()->FindObjectsOfType(all);
        return all;
    }
    // The hit bursts' sparks: their count and where they are, summed.
    glm::vec4 Sparks() {
        std::vector<ParticleEffect*> effects;
        Game().Scenes().ActiveScene()->FindObjectsOfType(effects);
        glm::vec4 sum(0.0f);
        for (const ParticleEffect* e : effects) {
            if (e->GetGameObject()->Name().rfind("hit.", 0) != 0) continue;
            for (const Particle& p : e->Particles())
                sum += glm::vec4(p.position, 1.0f);
        }
        return sum;
    }
    // The units step into the tower's range; once its first shot and what it set off have ended
    // they step out again, and the bursts play out.
    Attack AttackOn(const std::vector<Enemy*>& units, const std::vector<glm::vec3>& at,
                    std::vector<float>& hits) {
        Attack a;
        const std::size_t before = hits.size();
        // Five physics steps fall in every six ticks: both attacks start at the same point of
        // that rhythm.
        while (Game().GetTime().FrameCount() % 6 != 0)
            Ticks(1);
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i]->GetTransform()->SetPosition(at[i]);
        bool fired = false;
        for (int tick = 0; tick < 3 * kSecond; ++tick) {
            Ticks(1);
            const std::vector<BulletBase*> live = AllBullets();
            if (live.empty() && fired) break;
            fired = fired || !live.empty();
            for (const BulletBase* b : live) {
                a.flight.push_back(At(*b));
                if (std::find(a.bullets.begin(), a.bullets.end(), b) == a.bullets.end())
                    a.bullets.push_back(b);
            }
            a.sparks.push_back(Sparks());
        }
        for (Enemy* unit : units)
            unit->GetTransform()->SetPosition(unit->GetTransform()->Position() +
                                              glm::vec3(0, 0, 40));
        for (int tick = 0; tick < 2 * kSecond; ++tick) {
            Ticks(1);
            a.sparks.push_back(Sparks());
        }
        a.hits.assign(hits.begin() + static_cast<std::ptrdiff_t>(before), hits.end());
        return a;
    }
};

// The second attack is thrown by the copies the first one left in the pool, and nothing tells
// it from the first, fresh one: the same flights, bounces, bursts and hits. While they wait the
// copies count as no bullet at all.
TEST_P(PooledShot, AShotFromThePoolFliesHitsAndBurstsAsAFreshCopy) {
    const PoolCase& c = GetParam();
    StoreDeck({c.kind});
    StartBattle();
    Tower* tower = Place(c.kind, 9, 1);
    tower->_isAOEDamage = c.area;
    tower->_aoeRadius = c.area ? 3.0f : 0.0f;
    tower->_isRicoshet = c.bounces > 0;
    tower->_ricoshetCount = c.bounces;
    const glm::vec3 t = At(*tower);
    const std::vector<glm::vec3> at = {t + glm::vec3(0, 0, 6), t + glm::vec3(2, 0, 7)};
    std::vector<Enemy*> units = {Stand(at[0] + glm::vec3(0, 0, 40)),
                                 Stand(at[1] + glm::vec3(0, 0, 40))};
    std::vector<float> hits;
    for (Enemy* u : units)
        u->GetEnemyHealth()->OnDamage.Add([&hits](float dmg) { hits.push_back(dmg); });
    Ticks(2 * kSecond);

    const Attack fresh = AttackOn(units, at, hits);
    ASSERT_FALSE(fresh.hits.empty());
    EXPECT_TRUE(AllBullets().empty());
    BulletBase* original = BulletTemplate(Game().Scenes(), c.type, false);
    const ObjectPool& pool = Game().Scenes().ActiveScene()->Pool();
    ASSERT_EQ(pool.KeptCount(original->GetGameObject()), static_cast<int>(fresh.bullets.size()));
    EXPECT_GE(pool.KeptCount(original->_vfxOnHit.Get()), 1) << "the burst waits too";
    const Attack pooled = AttackOn(units, at, hits);
    for (const BulletBase* b : pooled.bullets) {
        EXPECT_NE(std::find(fresh.bullets.begin(), fresh.bullets.end(), b), fresh.bullets.end())
            << "a new copy was made";
    }
    EXPECT_EQ(pooled.bullets.size(), fresh.bullets.size());
    EXPECT_EQ(pooled.flight, fresh.flight);
    EXPECT_EQ(pooled.sparks, fresh.sparks);
    EXPECT_EQ(pooled.hits, fresh.hits);
    EXPECT_EQ(pooled.hits.size(), c.area ? 2u : 1u + c.bounces);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PooledShot,
                         ::testing::Values(PoolCase{"Axe", TowerType::Axe, false, 0},
                                           PoolCase{"Wok", TowerType::Wok, true, 0},
                                           PoolCase{"Plate", TowerType::Plate, false, 1}),
                         [](const auto& info) { return std::string(info.param.kind); });

// Writes a different value into every listed field it is handed, and counts them.
struct Dirty {
    GameObject* stranger;
    int count = 0;

    void operator()(const char*, int& f) { f += 7, ++count; }
    void operator()(const char*, float& f) { f += 7.5f, ++count; }
    void operator()(const char*, bool& f) { f = !f, ++count; }
    void operator()(const char*, std::string& f) { f += "!", ++count; }
    void operator()(const char*, glm::vec2& f) { f += glm::vec2(3.0f), ++count; }
    void operator()(const char*, Ref<GameObject>& f) { f = stranger, ++count; }
    void operator()(const char*, Ref<Transform>& f) { f = stranger->GetTransform(), ++count; }
    template <class T>
    void operator()(const char*, Ref<T>& f) {
        f.Reset();
        ++count;
    }
};

// A copy taken again from the pool is its template's copy once more, whatever its last use left
// in its listed fields: they are copied from the template again, and the dump of the reused
// copy is the dump of a fresh one.
TEST_F(TowerCombatTest, AReusedBulletAndBurstEqualFreshCopiesWhateverTheirLastUseLeft) {
    StartBattle();
    Enemy* unit = Stand(glm::vec3(0, 0, 30));
    GameObject* stranger = Game().Scenes().ActiveScene()->CreateObject("Stranger");
    BulletBase* original = BulletTemplate(Game().Scenes(), TowerType::Plate, false);
    GameObject* burst = original->_vfxOnHit.Get();
    ASSERT_NE(burst, nullptr);
    const glm::vec3 at(0, 1, 0);
    const glm::quat still(1, 0, 0, 0);

    GameObject* first = Spawn(original->GetGameObject(), at, still);
    GameObject* firstBurst = Spawn(burst, at, still);
    const std::string fresh = DumpTree(*first);
    const std::string freshBurst = DumpTree(*firstBurst);
    // A use: aimed, set to bounce, then every listed field written over.
    auto* bullet = first->GetComponent<BulletSimple>();
    bullet->SetTarget(unit->GetEnemyHealth());
    bullet->SetRicoshet(2, 1, original);
    Dirty dirty{stranger};
    bullet->Fields(dirty);
    EXPECT_EQ(dirty.count, 18) << "a field joined the list: dirty it here too";
    Dirty dirtyBurst{stranger};
    firstBurst->GetComponent<TimedDestroy>()->Fields(dirtyBurst);
    EXPECT_EQ(dirtyBurst.count, 1);
    EXPECT_NE(DumpTree(*first), fresh);
    Ticks(3);
    Despawn(first);
    Despawn(firstBurst);
    Ticks(1);

    GameObject* again = Spawn(original->GetGameObject(), at, still);
    GameObject* againBurst = Spawn(burst, at, still);
    EXPECT_EQ(again, first);
    EXPECT_EQ(againBurst, firstBurst);
    EXPECT_EQ(DumpTree(*again), fresh);
    EXPECT_EQ(DumpTree(*againBurst), freshBurst);
}

}  // namespace
}  // namespace ps::test
