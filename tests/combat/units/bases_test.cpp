// The two bases and the chiefs in the real battle scene, headless: start health, the castle's
// flash, the red numbers over the player's base, heals, and the one result a fallen base gives.
#include <string>
#include <vector>

#include "combat/units/units_fixture.h"

namespace ps::test {
namespace {

// The accessors look the bases up by name on each call and do not check for null, so they may be
// used only while the base still stands. A test that brings a base down takes its references
// first.
struct BasesTest : UnitsTest {
    PlayerBase& Player() { return *Find("PlayerBase")->GetComponent<PlayerBase>(); }
    EnemyBase& Opponent() { return *Find("EnemyBase")->GetComponent<EnemyBase>(); }
    PlayerHealth& PlayerHp() { return *Player()._playerHealth; }
    EnemyHealth& OpponentHp() { return *Opponent()._enemyHealth; }
};

TEST_F(BasesTest, BasesStartAtTheirHealthWithTaggedColliders) {
    StartBattle();
    EXPECT_FLOAT_EQ(PlayerHp().Health(), content->Battle.BaseHealth);
    EXPECT_FLOAT_EQ(OpponentHp().StartHealth(), content->Battle.BaseHealth);
    EXPECT_TRUE(Find("PlayerBase")->CompareTag("PlayerBase"));
    EXPECT_TRUE(Find("EnemyBase")->CompareTag("EnemyBase"));
    EXPECT_NE(Find("PlayerBase")->GetComponent<Collider>(), nullptr);
}

TEST_F(BasesTest, ASecondHitRestartsTheCastlesFlash) {
    StartBattle();
    // Both bases share the flash code in BaseBody, so one loop covers the two sides.
    for (BaseBody* base :
         {static_cast<BaseBody*>(&Player()), static_cast<BaseBody*>(&Opponent())}) {
        TintedModel* castle = base->_castle.Get();
        ASSERT_NE(castle, nullptr);
        HealthBase* health = base->GetComponent<HealthBase>();
        health->GetDamage(1.0f);
        // The recovery's first step runs at once, from the flash colour.
        const glm::vec4 flashed = castle->Color();
        EXPECT_LT(glm::distance(flashed, base->_color), 0.05f);
        // Half the recovery at 60 ticks a second: a time of 0.5 gives 15 ticks. By then the colour
        // must have moved clearly away from the flash.
        Ticks(static_cast<int>(base->_timeToShowDamage * 60.0f / 2.0f));
        EXPECT_GT(glm::distance(castle->Color(), base->_color), 0.1f);
        health->GetDamage(1.0f);
        // Exact equality is meant: a restarted recovery repeats the same first step, while one
        // that carried on would be further along.
        EXPECT_EQ(castle->Color(), flashed);
        // The full recovery and two spare ticks, after which the model is back to plain white.
        Ticks(static_cast<int>(base->_timeToShowDamage * 60.0f) + 2);
        EXPECT_EQ(castle->Color(), glm::vec4(1.0f));
    }
}

TEST_F(BasesTest, TheRedNumberRisesBeyondThePlayerCharacterButNotOnTheLethalHit) {
    StartBattle();
    PlayerHp().GetDamage(7.0f);
    EXPECT_EQ(FloatingTexts(false), (std::vector<std::string>{"-7"}));
    PlayerHp().GetDamage(2.5f);
    // Only the number of texts is checked, so how 2.5 is written stays open. No tick runs between
    // the hits, so the first text is still there to be counted.
    EXPECT_EQ(FloatingTexts(false).size(), 2u);
    PlayerHp().GetDamage(1e6f);
    EXPECT_EQ(FloatingTexts(false).size(), 2u);
}

TEST_F(BasesTest, AnUnsetPlayerCharacterSkipsTheNumber) {
    StartBattle();
    Player()._playerCharacter.Reset();
    PlayerHp().GetDamage(3.0f);
    EXPECT_TRUE(FloatingTexts(false).empty());
    // The flash must still appear, which shows that a missing character skips the number and not
    // the whole reaction to a hit.
    EXPECT_LT(glm::distance(Player()._castle->Color(), Player()._color), 0.05f);
}

TEST_F(BasesTest, AHealIsCappedAtStartHealth) {
    StartBattle();
    const float start = OpponentHp().StartHealth();
    // Leaves 0.2 of the start health; healing 0.3 brings it to 0.5, and the heal of 5.0 is then
    // cut at the start value.
    OpponentHp().GetDamage(start * 0.8f);
    Opponent().Heal(0.3f);
    EXPECT_FLOAT_EQ(OpponentHp().Health(), start * 0.5f);
    Opponent().Heal(5.0f);
    EXPECT_FLOAT_EQ(OpponentHp().Health(), start);
}

TEST_F(BasesTest, AFallenBaseGivesOneResultAndLeavesTheField) {
    StartBattle();
    Loop().SetGameStart();
    // A Ref turns false once its object is destroyed, which is how the last line sees that the
    // base has left the field.
    Ref<EnemyBase> opponent(&Opponent());
    EnemyHealth& enemyHp = OpponentHp();
    PlayerHealth& playerHp = PlayerHp();
    enemyHp.GetDamage(1e6f);
    // No tick separates the two blows, so the base is still there to take the second, which must
    // not give a second result.
    enemyHp.GetDamage(1e6f);
    // A unit that reaches the player's base in the same step changes nothing.
    playerHp.GetDamage(1e6f);
    Ticks(1);
    EXPECT_TRUE(Loop().IsGameEnd());
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_FALSE(Game().Scenes().ActiveScene()->Find("LoseScreen")->ActiveSelf());
    EXPECT_FALSE(opponent);
}

TEST_F(BasesTest, AUnitReachingTheBaseInThePhysicsStepEndsTheMatchOnce) {
    StartBattle();
    Loop().SetGameStart();
    // Leaves one point of health, so the first unit to arrive ends the match while the others may
    // still be on their way.
    OpponentHp().GetDamage(OpponentHp().Health() - 1.0f);
    for (int i = 0; i < 3; ++i)
        SendPlayer("Egg", 1);
    // Waits at most 40 seconds of 60 ticks, so a unit that never arrives fails the test instead of
    // hanging it.
    for (int i = 0; i < 40 * 60 && !Loop().IsGameEnd(); ++i)
        Ticks(1);
    EXPECT_TRUE(Loop().IsGameEnd());
    EXPECT_TRUE(Shown("WinScreen"));
}

TEST_F(BasesTest, TheChiefGesturesWhenItsSideSendsAUnit) {
    StartBattle();
    auto* chief = Find("PlayerChief")->GetComponent<ChiefOnWallController>();
    SendPlayer("Egg", 1);
    EXPECT_EQ(chief->CurrentState(), BotAnimation::Attack);
    Ticks(4);
    SendPlayer("Egg", 1);
    Ticks(4);
    // Eight ticks after the first send the chief is still gesturing, yet eight ticks after the
    // second it is idle, so the second send must have restarted the gesture.
    EXPECT_EQ(chief->CurrentState(), BotAnimation::Attack);
    Ticks(4);
    EXPECT_EQ(chief->CurrentState(), BotAnimation::Idle);
    // A tower built from a card is an action of the side too.
    Build(Card(1), 6, 1);
    EXPECT_EQ(chief->CurrentState(), BotAnimation::Attack);
}

}  // namespace
}  // namespace ps::test
