#include <gtest/gtest.h>

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

// Notes the tick of every "OnAttack"; other names are not its own.
class ShotCounter : public Component, public AnimationEventReceiver {
    PS_COMPONENT(ShotCounter)
    std::vector<std::uint64_t> ticks;
    std::function<void()> onShot;
    bool OnAnimationEvent(std::string_view method) override {
        if (method != "OnAttack") return false;
        ticks.push_back(GetTime().FrameCount());
        if (onShot) onShot();
        return true;
    }
};

std::shared_ptr<AnimatorController> Character(bool attackLoops) {
    auto c = std::make_shared<AnimatorController>();
    AnimationClip attack = AnimationClip::Lunge("body", 0.5f, 1.0f);
    attack.loop = attackLoops;
    attack.AddEvent(0.3f, "OnAttack");
    c->AddState("Idle", AnimationClip::Squash("body", 0.1f, 2.0f))
        .AddState("Walk", AnimationClip::Bob("body", 0.2f, 0.5f))
        .AddState("Attack", attack)
        .AddState("Die", AnimationClip::Fall("body", 0.3f, 0.5f));
    return c;
}

struct AnimFixture : OneSceneEngine {
    GameObject* unit = nullptr;
    Transform* body = nullptr;
    Animator* animator = nullptr;
    ShotCounter* shots = nullptr;

    explicit AnimFixture(bool attackLoops = true) {
        engine.AddSystem(std::make_unique<AnimationSystem>(engine.GetTime()));
        unit = scene->CreateObject("unit");
        body = scene->CreateObject("body", unit->GetTransform())->GetTransform();
        body->SetLocalPosition({0, 1, 0});
        animator = unit->AddComponent<Animator>();
        animator->SetController(Character(attackLoops));
        shots = unit->AddComponent<ShotCounter>();
    }
    // What the game's animation controller does: clear the last state's flag, set the new one.
    std::string last = "Idle";
    void PlayAnimation(const std::string& state) {
        animator->SetBool(last, false);
        last = state;
        animator->SetBool(state, true);
    }
};

TEST(Animator, BoolFlagProtocol) {
    AnimFixture f;
    f.Ticks(1);
    EXPECT_EQ(f.animator->CurrentState(), "Idle");  // the first state, with no flag set
    f.PlayAnimation("Walk");
    f.Ticks(1);
    EXPECT_EQ(f.animator->CurrentState(), "Walk");
    EXPECT_TRUE(f.animator->GetBool("Walk"));
    EXPECT_FALSE(f.animator->GetBool("Idle"));
    // Setting a second flag does not interrupt a state whose flag is still set.
    f.animator->SetBool("Attack", true);
    f.Ticks(1);
    EXPECT_EQ(f.animator->CurrentState(), "Walk");
    // Clearing it hands over to the first other state whose flag is set.
    f.animator->SetBool("Walk", false);
    f.Ticks(1);
    EXPECT_EQ(f.animator->CurrentState(), "Attack");
    // With no flag set the state plays on.
    f.animator->SetBool("Attack", false);
    f.Ticks(3);
    EXPECT_EQ(f.animator->CurrentState(), "Attack");
    EXPECT_NEAR(f.animator->StateTime(), 3 / 60.0, 1e-6);  // entered, then three ticks
    // A direct play holds against the flags until the next SetBool...
    f.PlayAnimation("Idle");
    f.Ticks(1);
    f.animator->Play("Die");
    EXPECT_EQ(f.animator->CurrentState(), "Die");
    f.Ticks(5);
    EXPECT_EQ(f.animator->CurrentState(), "Die");
    // ...which hands control back to them.
    f.PlayAnimation("Walk");
    f.Ticks(1);
    EXPECT_EQ(f.animator->CurrentState(), "Walk");
    // Re-setting the current state's flag does not restart it.
    f.Ticks(10);
    f.PlayAnimation("Walk");
    f.Ticks(1);
    EXPECT_NEAR(f.animator->StateTime(), 11 / 60.0, 1e-6);
}

TEST(Animator, UnknownNamesAreLoggedAndIgnored) {
    AnimFixture f;
    LogCapture log;
    f.animator->SetBool("Run", true);
    f.animator->Play("Fly");
    f.Ticks(1);
    EXPECT_EQ(f.animator->CurrentState(), "Idle");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no parameter 'Run'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state 'Fly'"));
}

TEST(Animator, EventOfALoopingClipFiresOncePerLoopOnTheRightTick) {
    AnimFixture f;
    f.Ticks(1);
    f.PlayAnimation("Attack");
    const std::uint64_t entered =
        f.engine.GetTime().FrameCount() + 1;  // next tick enters the state
    f.Ticks(150);
    // 0.3 s into each 1 s loop at 60 ticks per second: 18, 78 and 138 ticks after entry.
    EXPECT_EQ(f.shots->ticks,
              (std::vector<std::uint64_t>{entered + 18, entered + 78, entered + 138}));
}

TEST(Animator, EventThatLeavesTheStateFiresOnce) {
    // As a tower does: the shot event plays Idle; the clip does not fire again.
    AnimFixture f(false);
    f.shots->onShot = [&] { f.PlayAnimation("Idle"); };
    f.Ticks(1);
    f.PlayAnimation("Attack");
    f.Ticks(30);
    EXPECT_EQ(f.shots->ticks.size(), 1u);
    EXPECT_EQ(f.animator->CurrentState(), "Idle");
    // A new attack fires again.
    f.PlayAnimation("Attack");
    f.Ticks(30);
    EXPECT_EQ(f.shots->ticks.size(), 2u);
}

TEST(Animator, EventWithoutReceiverIsReportedOnce) {
    AnimFixture f;
    Destroy(f.shots);
    LogCapture log;
    f.PlayAnimation("Attack");
    f.Ticks(150);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "OnAttack"));
}

TEST(Animator, ClipsMoveChildrenAndLeaveThemAtRestAfterwards) {
    AnimFixture f;
    f.PlayAnimation("Walk");  // bob 0.2 over 0.5 s
    f.Ticks(1 + 15);          // entered, then half the loop: the top
    EXPECT_NEAR(f.body->LocalPosition().y, 1.2f, 1e-3f);
    f.Ticks(15);  // a whole loop: back down
    EXPECT_NEAR(f.body->LocalPosition().y, 1.0f, 1e-3f);
    f.Ticks(8);
    EXPECT_GT(f.body->LocalPosition().y, 1.05f);
    // Falling: tips over and holds the end pose.
    f.PlayAnimation("Die");
    f.Ticks(60);
    EXPECT_NEAR(f.body->LocalPosition().y, 0.7f, 1e-3f);
    EXPECT_NEAR(f.body->Up().z, 1.0f, 1e-3f);  // local up now points forward
    // A time scale of 0 freezes the animators.
    f.engine.GetTime().SetTimeScale(0.0f);
    const double frozen = f.animator->StateTime();
    f.Ticks(10);
    EXPECT_EQ(f.animator->StateTime(), frozen);
    // On real time it moves on through the freeze, a tick's real time per tick.
    f.animator->_updateMode = AnimatorUpdateMode::UnscaledTime;
    f.Ticks(6);
    EXPECT_NEAR(f.animator->StateTime(), frozen + 0.1, 1e-6);
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

TEST(Animator, TemplateCopiesAnimateAndTheTemplateStaysStill) {
    AnimFixture f;
    GameObject* tmpl = f.engine.Scenes().CreateTemplate("unitTemplate");
    f.engine.Scenes().Templates().CreateObject("body", tmpl->GetTransform());
    auto* a = tmpl->AddComponent<Animator>();
    a->SetController(Character(true));
    auto* tmplShots = tmpl->AddComponent<ShotCounter>();
    GameObject* copy = Instantiate(tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    f.Ticks(1);
    EXPECT_EQ(copy->GetComponent<Animator>()->CurrentState(), "Idle");  // a copy starts fresh
    copy->GetComponent<Animator>()->SetBool("Attack", true);
    f.Ticks(1 + 18);
    EXPECT_EQ(copy->GetComponent<Animator>()->CurrentState(), "Attack");
    EXPECT_EQ(copy->GetComponent<ShotCounter>()->ticks.size(), 1u);
    EXPECT_TRUE(tmplShots->ticks.empty());
    EXPECT_EQ(copy->GetTransform()->Find("body")->GetGameObject()->GetScene(), f.scene);
}

}  // namespace
}  // namespace ps::test

namespace ps::test {
namespace {

// A hand waiting hidden for its step: playing a state before the object has ever been active
// binds it there and then, and it plays from that state once shown.
TEST(Animator, PlayBeforeTheObjectWasEverActiveBindsAndPlaysOnceShown) {
    AnimFixture f;
    GameObject* hidden = f.scene->CreateObject("hidden");
    hidden->SetActive(false);
    Transform* body = f.scene->CreateObject("body", hidden->GetTransform())->GetTransform();
    body->SetLocalPosition({0, 1, 0});
    auto* animator = hidden->AddComponent<Animator>();
    animator->SetController(Character(true));
    animator->Play("Walk");
    EXPECT_EQ(animator->CurrentState(), "Walk");
    hidden->SetActive(true);
    f.Ticks(15);  // half the bob's loop: the top
    EXPECT_EQ(animator->CurrentState(), "Walk");
    EXPECT_NEAR(body->LocalPosition().y, 1.2f, 1e-2f);
}

}  // namespace
}  // namespace ps::test
