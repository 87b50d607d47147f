/*
 * Runs tweens by ticking an engine and compares what they write to transforms, colours and plain
 * floats with values worked out by hand. A tick is 1/60 s, so a tween of 0.5 s ends on its 30th
 * tick, and the tick counts in the tests are chosen to land on an end, a half-way point or just
 * beside a boundary. Tweens come from the tw shortcuts and run in the fixture's TweenSystem,
 * either directly or inside a sequence that owns their timeline. The two easing tests at the start
 * need no engine and call the curve functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/graphic.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

// Only the middle value is stored, because the curves in the table all start at 0 and end at 1.
struct EaseCase {
    Ease ease;
    float atHalf;
};

TEST(Easing, TableAtZeroHalfAndOne) {
    // The Out curves mirror the In curves: InQuad gives 0.5² = 0.25 and OutQuad 1 − 0.25 = 0.75.
    // InBack dips below 0 at half-way, so OutBack is above 1 there by the same 0.0876975.
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},        {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
        {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f}, {Ease::InOutSine, 0.5f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
        Ease parsed{};
        // The name must lead back to the same curve. The assertion stops the test if parsing
        // fails, so that an unset result is not compared.
        ASSERT_TRUE(ParseEase(EaseName(c.ease), parsed));
        EXPECT_EQ(parsed, c.ease);
    }
}

TEST(Easing, BackCurvesOvershoot) {
    float maxOut = 0.0f, minIn = 0.0f;
    // Steps of 0.01 come close to the peaks, which lie about 0.1 outside the 0 to 1 range, so the
    // limits of 0.05 leave room for sampling.
    for (int i = 0; i <= 100; ++i) {
        maxOut = std::max(maxOut, Evaluate(Ease::OutBack, i / 100.0f));
        minIn = std::min(minIn, Evaluate(Ease::InBack, i / 100.0f));
    }
    EXPECT_GT(maxOut, 1.05f);
    EXPECT_LT(minIn, -0.05f);
    Ease e{};
    EXPECT_FALSE(ParseEase("OutBounce", e));
}

// An engine with one scene, a tween system and a single object whose transform most tests animate.
// The system is added in SetUp because System() and the shortcuts need it in the engine before the
// first tween is made.
struct TweenTest : ::testing::Test, OneSceneEngine {
    GameObject* object = nullptr;
    Transform* t = nullptr;

    void SetUp() override {
        engine.AddSystem(std::make_unique<TweenSystem>(engine));
        object = scene->CreateObject("o");
        t = object->GetTransform();
    }
    TweenSystem& System() { return Tweens(engine); }
};

TEST_F(TweenTest, MoveReachesTargetAfterItsDurationWithDefaultEase) {
    auto tw = tw::LocalMove(*t, {6, 0, 0}, 1.0f);
    EXPECT_EQ(tw->GetEase(), Ease::OutQuad);
    bool done = false;
    tw->OnComplete([&] { done = true; });
    Ticks(30);
    // Half of the duration has passed, and OutQuad is at 0.75 there, so x is about 4.5 and not 3.
    EXPECT_NEAR(t->LocalPosition().x, 6.0f * Evaluate(Ease::OutQuad, 0.5f), 1e-3f);
    EXPECT_FALSE(done);
    Ticks(30);
    EXPECT_TRUE(done);
    // The comparison is exact on purpose: the last step must land on the target itself, without a
    // rounding error left over from the curve.
    EXPECT_EQ(t->LocalPosition(), glm::vec3(6, 0, 0));
    EXPECT_EQ(System().ActiveCount(), 0u);
}

TEST_F(TweenTest, OneAxisTweensLeaveTheOtherAxesAlone) {
    t->SetLocalPosition({1, 2, 3});
    tw::LocalMoveY(*t, 10.0f, 0.5f)->SetEase(Ease::Linear);
    tw::LocalScaleZ(*t, 4.0f, 0.5f);
    Ticks(30);
    EXPECT_EQ(t->LocalPosition(), glm::vec3(1, 10, 3));
    EXPECT_EQ(t->LocalScale(), glm::vec3(1, 1, 4));
}

TEST_F(TweenTest, YoyoLoopIsAtTargetAfterOneSecondAndBackAfterTwo) {
    t->SetLocalPosition({0, 0.5f, 0});
    // A loop count of -1 means no end. After 180 ticks, three full plays, the tween still counts
    // as active.
    tw::LocalMoveY(*t, 2.0f, 1.0f)->SetLoops(-1, LoopType::Yoyo);
    Ticks(60);
    EXPECT_NEAR(t->LocalPosition().y, 2.0f, 1e-4f);
    Ticks(30);
    // The bounds only ask that y is on its way between the ends. Half-way back would be 1.625 if
    // the curve runs in reverse and 0.875 if the way back is eased afresh, and both pass.
    EXPECT_GT(t->LocalPosition().y, 0.6f);
    EXPECT_LT(t->LocalPosition().y, 1.9f);
    Ticks(30);
    EXPECT_NEAR(t->LocalPosition().y, 0.5f, 1e-4f);
    Ticks(60);
    EXPECT_NEAR(t->LocalPosition().y, 2.0f, 1e-4f);
    EXPECT_EQ(System().ActiveCount(), 1u);
}

TEST_F(TweenTest, CountedLoopsRestartOrEndBack) {
    GameObject* other = scene->CreateObject("other");
    Transform* u = other->GetTransform();
    tw::LocalMoveX(*t, 1.0f, 0.5f)->SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    tw::LocalMoveX(*u, 1.0f, 0.5f)->SetLoops(3, LoopType::Restart).SetEase(Ease::Linear);
    Ticks(45);  // 0.75 s: yoyo on its way back, restart in its second play
    EXPECT_NEAR(t->LocalPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(u->LocalPosition().x, 0.5f, 1e-3f);
    // Tick 90 is 1.5 s. The yoyo ended at 1.0 s, while the restarting tween finishes its third
    // play of 0.5 s just now and so stays at its target.
    Ticks(45);
    EXPECT_EQ(t->LocalPosition().x, 0.0f);  // two plays of yoyo end where it began
    EXPECT_EQ(u->LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, ColourLoopGoesToRedAndBackToWhite) {
    auto* label = object->AddComponent<Text>();
    tw::Color(*label, {1, 0, 0, 1}, 0.2f)->SetLoops(2, LoopType::Yoyo);
    Ticks(12);
    // Green shows the swing, since red is 1 in both colours. The 12 ticks are one play of 0.2 s.
    EXPECT_NEAR(label->color.g, 0.0f, 1e-4f);
    Ticks(12);
    EXPECT_EQ(label->color, glm::vec4(1, 1, 1, 1));
}

TEST_F(TweenTest, PunchEndsExactlyAtStartAndStaysWithinThePunch) {
    t->SetLocalScale({1.3f, 0.7f, 2.0f});
    const glm::vec3 start = t->LocalScale();
    const glm::vec3 punch{0.1f, -0.2f, 0.3f};
    tw::PunchScale(*t, punch, 0.3f, 2, 1.0f);
    glm::vec3 maxDev{0.0f};
    bool moved = false;
    for (int i = 0; i < 18; ++i) {
        engine.Tick();
        const glm::vec3 dev = glm::abs(t->LocalScale() - start);
        maxDev = glm::max(maxDev, dev);
        // Without this flag a punch that does nothing would pass the limits below.
        moved = moved || dev.x > 0.01f;
    }
    EXPECT_TRUE(moved);
    // The limit holds for each axis by itself and in both directions: y, punched by -0.2, may
    // stray up to 0.2 either way. The small margin covers float rounding.
    for (int a = 0; a < 3; ++a)
        EXPECT_LE(maxDev[a], std::abs(punch[a]) + 1e-6f);
    EXPECT_EQ(t->LocalScale(), start);
}

// A kept punch, killed half-way or finished, then replayed, plays as a new one made in the same
// tick beside it, and stays one tween.
TEST_F(TweenTest, AReplayedPunchPlaysAsANewOne) {
    Transform* fresh = scene->CreateObject("fresh")->GetTransform();
    const TweenPtr kept = tw::PunchScale(*t, glm::vec3(0.2f), 0.3f, 2, 1.0f);
    // Five ticks into a punch of 18 leaves it running when it is killed. In the second pass the 20
    // compared ticks have already played it out.
    for (const int ticksBefore : {5, 30}) {
        SCOPED_TRACE(ticksBefore);
        Ticks(ticksBefore);
        tw::Kill(*object);
        // A kill leaves the scale wherever the punch had it, so both transforms are put back to 1
        // to give the two punches the same start.
        t->SetLocalScale(glm::vec3(1.0f));
        System().Replay(kept);
        tw::Kill(*fresh->GetGameObject());
        fresh->SetLocalScale(glm::vec3(1.0f));
        tw::PunchScale(*fresh, glm::vec3(0.2f), 0.3f, 2, 1.0f);
        // Replaying puts the kept tween back to work without leaving a second entry for the same
        // target.
        EXPECT_EQ(System().CountOf(t), 1);
        bool moved = false;
        for (int i = 0; i < 20; ++i) {
            engine.Tick();
            // Both punches run in the same ticks with the same settings, so even the last bit must
            // agree.
            ASSERT_EQ(t->LocalScale(), fresh->LocalScale()) << "tick " << i;
            moved = moved || t->LocalScale() != glm::vec3(1.0f);
        }
        EXPECT_TRUE(moved);
    }
}

TEST_F(TweenTest, PunchWithNoElasticityNeverSwingsBack) {
    tw::PunchPosition(*t, {0, 1, 0}, 1.0f, 5, 0.0f);
    // Starting from 0 means that the check below fails only if y went under the start position at
    // some tick.
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        engine.Tick();
        lowest = std::min(lowest, t->LocalPosition().y);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_EQ(t->LocalPosition(), glm::vec3(0));
}

TEST_F(TweenTest, ShakeEndsAtStartStaysWithinStrengthAndSnaps) {
    // The start is in whole units, so a snapped offset keeps the position whole, and the rounding
    // check can look at the position itself.
    t->SetLocalPosition({5, 5, 5});
    tw::ShakePosition(*t, 0.4f, 10.0f, 10, 90.0f, /*snapping=*/true, /*fadeOut=*/true);
    glm::vec3 maxDev{0.0f};
    for (int i = 0; i < 24; ++i) {
        engine.Tick();
        const glm::vec3 p = t->LocalPosition();
        EXPECT_EQ(p, glm::round(p)) << "snapping keeps whole units";
        maxDev = glm::max(maxDev, glm::abs(p - glm::vec3(5)));
    }
    // Snapped offsets are whole, and so is this sum; above 1 it is at least 2 units of real
    // movement.
    EXPECT_GT(maxDev.x + maxDev.y + maxDev.z, 1.0f);
    for (int a = 0; a < 3; ++a)
        EXPECT_LE(maxDev[a], 10.0f);
    EXPECT_EQ(t->LocalPosition(), glm::vec3(5));
}

TEST_F(TweenTest, ReducedMotionKeepsPunchesAndShakesStillButOnTheirTimeline) {
    System().SetReduceMotion(true);
    t->SetLocalPosition({5, 5, 5});
    bool punched = false;
    tw::PunchScale(*t, glm::vec3(0.3f), 0.3f, 2, 1.0f)->OnComplete([&] { punched = true; });
    const TweenPtr shake = tw::ShakePosition(*t, 0.4f, 10.0f);
    // Thirty ticks outlast both the punch of 18 ticks and the shake of 24, so the two should be
    // gone from the system by the end, although neither moved its target.
    for (int i = 0; i < 30; ++i) {
        engine.Tick();
        EXPECT_EQ(t->LocalScale(), glm::vec3(1.0f));
        EXPECT_EQ(t->LocalPosition(), glm::vec3(5));
    }
    EXPECT_TRUE(punched) << "callers waiting on the punch still hear it end";
    EXPECT_EQ(System().ActiveCount(), 0u);
}

TEST_F(TweenTest, RotationShakeAndPunchReturnToTheStartRotation) {
    const glm::quat start = glm::quat(glm::radians(glm::vec3(0, 0, 30)));
    t->SetLocalRotation(start);
    tw::ShakeRotation(*t, 0.4f, 10.0f, 10, 90.0f, true);
    Ticks(12);
    // Multiplying by the inverse of the start leaves just the turn away from it. More than 0.001
    // radians half-way through shows that the shake is doing something.
    EXPECT_GT(glm::angle(t->LocalRotation() * glm::inverse(start)), 1e-3f);
    Ticks(12);
    // For unit quaternions the dot product is the cosine of half the angle between them, so a
    // value of 1 means no turn is left.
    EXPECT_NEAR(glm::dot(t->LocalRotation(), start), 1.0f, 1e-6f);
    tw::PunchRotation(*t, {0, 0, 20}, 0.3f, 2, 1.0f);
    Ticks(18);
    EXPECT_NEAR(glm::dot(t->LocalRotation(), start), 1.0f, 1e-6f);
}

TEST_F(TweenTest, ShakesAreTheSameForTheSameSeed) {
    auto run = [](std::uint64_t seed) {
        // Each run has an engine of its own, so no random state carries over, and the seed is set
        // before the shake is made. Seven ticks stop in the middle of the shake, because at its
        // end both seeds would be back at the start position.
        Engine e;
        e.GetRandom().Seed(seed);
        e.AddSystem(std::make_unique<TweenSystem>(e));
        e.Scenes().RegisterScene("S", [](Scene&) {});
        e.Scenes().LoadSceneNow("S");
        Transform* tr = e.Scenes().ActiveScene()->CreateObject("o")->GetTransform();
        tw::ShakePosition(*tr, 1.0f, 3.0f);
        for (int i = 0; i < 7; ++i)
            e.Tick();
        return tr->LocalPosition();
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(TweenTest, SequenceInsertAtADelayStartsOnTime) {
    auto* label = object->AddComponent<Text>();
    auto seq = System().NewSequence();
    bool done = false;
    seq->Append(tw::LocalMoveY(*t, 60.0f, 1.0f)->SetEase(Ease::OutCubic));
    seq->Insert(0.7f, tw::Fade(*label, 0.0f, 0.3f)->SetEase(Ease::InQuad));
    seq->OnComplete([&] { done = true; });
    // ActiveCount sees the sequence as one entry; the move and the fade are no longer counted by
    // themselves.
    EXPECT_EQ(System().ActiveCount(), 1u) << "the sequence holds its tweens";
    Ticks(41);  // 0.683 s
    EXPECT_EQ(label->color.a, 1.0f);
    Ticks(2);  // 0.717 s: the fade has begun
    EXPECT_LT(label->color.a, 1.0f);
    // The fade is about 0.0167 s into its 0.3 s, roughly 6%. InQuad squares that to about 0.003,
    // which leaves alpha near 0.997.
    EXPECT_GT(label->color.a, 0.99f);
    Ticks(17);
    EXPECT_TRUE(done);
    EXPECT_EQ(label->color.a, 0.0f);
    EXPECT_EQ(t->LocalPosition().y, 60.0f);
}

TEST_F(TweenTest, SequenceAppendJoinIntervalsAndCallbacksRunInTimelineOrder) {
    std::vector<std::string> log;
    auto seq = System().NewSequence();
    auto a = tw::LocalMoveX(*t, 1.0f, 0.5f);
    a->OnComplete([&] { log.push_back("a"); });
    auto b = tw::LocalScaleX(*t, 2.0f, 0.25f);
    b->OnComplete([&] { log.push_back("b"); });
    auto c = tw::LocalMoveY(*t, 1.0f, 0.5f);
    c->OnComplete([&] { log.push_back("c"); });
    // Join starts b together with a and adds no time, as b is the shorter. The interval then runs
    // from 0.5 to 1.0 s, the callback takes none, and c fills the rest up to 1.5 s.
    seq->Append(a).Join(b).AppendInterval(0.5f).AppendCallback([&] { log.push_back("cb"); });
    seq->Append(c).OnComplete([&] { log.push_back("seq"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
    Ticks(50);  // 0.83 s: a and b done, interval running
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(t->LocalPosition().y, 0.0f);
    Ticks(40);
    // At 1.5 s the last tween and the sequence end in the same tick, and the tween's own callback
    // comes first.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "cb", "c", "seq"}));
}

TEST_F(TweenTest, LoopedSequencesReplayTheirTweensAndCallbacks) {
    int bumps = 0, done = 0;
    auto seq = System().NewSequence();
    seq->Append(tw::LocalMoveX(*t, 1.0f, 0.25f)->SetEase(Ease::Linear));
    seq->AppendCallback([&] { ++bumps; });
    seq->Append(tw::LocalMoveX(*t, 3.0f, 0.25f)->SetEase(Ease::Linear));
    seq->SetLoops(3, LoopType::Restart).OnComplete([&] { ++done; });
    Ticks(54);  // 0.9 s: 60% through the second loop's second move
    // The second move goes from 1 to 3, so 60% of it gives 1 + 2 × 0.6 = 2.2. The callback sits at
    // 0.25 s of each 0.5 s loop and has run at 0.25 and 0.75 s.
    EXPECT_NEAR(t->LocalPosition().x, 2.2f, 1e-3f);
    EXPECT_EQ(bumps, 2);
    Ticks(36);
    EXPECT_EQ(bumps, 3);
    // OnComplete belongs to the whole run of three loops, not to each loop.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t->LocalPosition().x, 3.0f);

    GameObject* other = scene->CreateObject("other");
    auto yoyo = System().NewSequence();
    yoyo->Append(tw::LocalMoveY(*other->GetTransform(), 4.0f, 0.5f)->SetEase(Ease::Linear));
    yoyo->SetLoops(2, LoopType::Yoyo);
    Ticks(45);
    // At 0.75 s the second play is half-way back from 4, hence 2.
    EXPECT_NEAR(other->GetTransform()->LocalPosition().y, 2.0f, 1e-3f);
    Ticks(15);
    EXPECT_EQ(other->GetTransform()->LocalPosition().y, 0.0f);
}

TEST_F(TweenTest, KillingATargetStopsAllOfItsTweensIncludingInSequences) {
    GameObject* other = scene->CreateObject("other");
    auto seq = System().NewSequence();
    seq->Append(tw::LocalMoveX(*t, 5.0f, 1.0f));
    seq->Join(tw::LocalMoveX(*other->GetTransform(), 5.0f, 1.0f));
    tw::LocalScale(*t, 3.0f, 1.0f);
    tw::PunchRotation(*t, {0, 0, 10}, 1.0f);
    bool completed = false;
    tw::LocalMoveZ(*t, 1.0f, 1.0f)->OnComplete([&] { completed = true; });
    Ticks(10);
    // The move inside the sequence, the scale, the punch and the z move make four. Unlike
    // ActiveCount, CountOf looks inside sequences.
    EXPECT_EQ(System().CountOf(t), 4);
    EXPECT_EQ(tw::Kill(*t), 4);
    EXPECT_EQ(System().CountOf(t), 0);
    // Taken after the kill, these are the values at which the transform must stay for the next 60
    // ticks, long enough for all the tweens to have ended.
    const glm::vec3 pos = t->LocalPosition(), scale = t->LocalScale();
    Ticks(60);
    EXPECT_EQ(t->LocalPosition(), pos);
    EXPECT_EQ(t->LocalScale(), scale);
    EXPECT_FALSE(completed);
    EXPECT_EQ(other->GetTransform()->LocalPosition().x, 5.0f) << "the rest of the sequence plays";
}

// A completion callback that makes tweens and then kills some runs inside the tick's walk over
// the tweens; the kill must not pull that walk's list from under it.
TEST_F(TweenTest, ACallbackThatAddsAndKillsTweensMidTickLeavesTheTickSound) {
    GameObject* doomed = scene->CreateObject("doomed");
    GameObject* other = scene->CreateObject("other");
    std::vector<GameObject*> added;
    // Forty new tweens in one callback make it likely that a growing list has to move its storage
    // during the walk.
    for (int i = 0; i < 40; ++i)
        added.push_back(scene->CreateObject("added"));
    tw::LocalMoveX(*t, 1.0f, 0.1f)->OnComplete([&] {
        for (GameObject* o : added)
            tw::LocalMoveX(*o->GetTransform(), 2.0f, 0.5f);
        EXPECT_EQ(tw::Kill(*doomed), 1);
    });
    tw::LocalMoveX(*doomed->GetTransform(), 3.0f, 1.0f);
    tw::LocalMoveX(*other->GetTransform(), 4.0f, 1.0f);
    Ticks(70);
    // The callback runs at about 0.1 s, so this one-second move was cut off early in its way to 3.
    EXPECT_LT(doomed->GetTransform()->LocalPosition().x, 3.0f);
    EXPECT_EQ(other->GetTransform()->LocalPosition().x, 4.0f);
    for (GameObject* o : added)
        EXPECT_EQ(o->GetTransform()->LocalPosition().x, 2.0f);
    EXPECT_EQ(System().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByGameObjectReachesItsComponentsAndCompleteJumpsToTheEnd) {
    auto* label = object->AddComponent<Text>();
    tw::Fade(*label, 0.0f, 1.0f);
    tw::LocalScale(*t, 2.0f, 1.0f);
    Ticks(5);
    // The two are the fade on the text component and the scale on the transform. Completing writes
    // their end values at once, as no tick runs before the checks.
    EXPECT_EQ(tw::Kill(*object, /*complete=*/true), 2);
    EXPECT_EQ(label->color.a, 0.0f);
    EXPECT_EQ(t->LocalScale(), glm::vec3(2));
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    GameObject* other = scene->CreateObject("other");
    tw::LocalMoveX(*t, 1.0f, 1.0f);
    tw::LocalMoveX(*other->GetTransform(), 1.0f, 1.0f)->SetUnscaled();
    bool called = false;
    tw::DelayedCall(
        engine, 0.5f, [&] { called = true; }, /*unscaled=*/true);
    engine.GetTime().SetTimeScale(0.0f);
    Ticks(60);
    EXPECT_EQ(t->LocalPosition().x, 0.0f);
    EXPECT_EQ(other->GetTransform()->LocalPosition().x, 1.0f);
    EXPECT_TRUE(called);
    engine.GetTime().SetTimeScale(1.0f);
    // The frozen second did not use up any of the tween's duration, so it needs its full 60 ticks
    // from here.
    Ticks(60);
    EXPECT_EQ(t->LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, DelayedCallAndDelayWaitTheirTime) {
    int calls = 0;
    tw::DelayedCall(engine, 0.5f, [&] { ++calls; });
    t->SetLocalPosition({2, 0, 0});
    auto move = tw::LocalMoveX(*t, 4.0f, 0.5f);
    move->SetDelay(0.5f);
    Ticks(29);
    EXPECT_EQ(calls, 0);
    t->SetLocalPosition({3, 0, 0});  // the start value is taken when the delay ends
    Ticks(1);
    EXPECT_EQ(calls, 1);
    // The move is now 15 ticks into its 30 and runs from 3, not from 2: 3 + 1 × 0.75 = 3.75.
    Ticks(15);
    EXPECT_NEAR(t->LocalPosition().x, 3.0f + Evaluate(Ease::OutQuad, 0.5f), 1e-3f);
    Ticks(15);
    EXPECT_EQ(t->LocalPosition().x, 4.0f);
}

TEST_F(TweenTest, ATweenMadeDuringATickEndsSixtyTicksLater) {
    // These ticks make the component's first Update fall in tick 4, away from the start of the
    // engine.
    Ticks(3);
    struct Starter : Component {
        PS_COMPONENT(Starter)
        bool fired = false;
        std::uint64_t doneAt = 0;
        void Update() override {
            if (fired) return;
            fired = true;
            tw::LocalMoveX(*GetTransform(), 1.0f, 1.0f)->OnComplete([this] {
                doneAt = GetTime().FrameCount();
            });
        }
    };
    auto* s = scene->CreateObject("s")->AddComponent<Starter>();
    Ticks(70);
    // The tick that makes the tween does not count towards its duration. If it did, the end would
    // come at tick 63.
    EXPECT_EQ(s->doneAt, 4u + 60u);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    bool completed = false;
    tw::LocalMoveX(*t, 1.0f, 0.5f)->OnComplete([&] { completed = true; });
    auto* label = scene->CreateObject("label")->AddComponent<Text>();
    auto seq = System().NewSequence();
    // Both callbacks set the same flag, so it stays false only if neither the plain tween nor the
    // sequence reports completion.
    seq->Append(tw::Fade(*label, 0.0f, 0.5f)).OnComplete([&] { completed = true; });
    Ticks(5);
    Destroy(object);
    Destroy(label->GetGameObject());
    Ticks(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(System().ActiveCount(), 0u);
}

TEST_F(TweenTest, AnyFloatThroughAGetterAndSetter) {
    float value = 2.0f;
    // The transform is the target, while the value lives in the test. The getter supplies the
    // start, so half-way from 2 to 10 is 6. The lambdas capture by reference, which requires the
    // float to outlive the tween.
    tw::To(
        *t, [&] { return value; }, [&](const float& v) { value = v; }, 10.0f, 0.5f)
        ->SetEase(Ease::Linear);
    Ticks(15);
    EXPECT_NEAR(value, 6.0f, 1e-3f);
    Ticks(15);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, RotationTweensTakeTheShortestTurn) {
    tw::LocalRotate(*t, {0, 90, 0}, 0.5f)->SetEase(Ease::Linear);
    Ticks(15);
    EXPECT_NEAR(glm::degrees(glm::angle(t->LocalRotation())), 45.0f, 0.1f);
    Ticks(15);
    // A quarter turn about y carries the forward axis from +z to +x, which shows the direction of
    // the turn as well as its size.
    const glm::vec3 forward = t->Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace ps::test
