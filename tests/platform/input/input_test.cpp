/*
 * Tests how pointer input becomes taps, presses and slider moves. Events come in as direct calls,
 * window or finger events, or lines of a timed script, and take effect when the engine ticks, so
 * the tests queue input, tick, then look at the result. A tap is offered to screen targets first,
 * then to the UI, then to colliders in the world, and last to a fallback raycaster. Canvas points
 * are 1080 by 1920 with y up, while script points count y down from the top.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

// Stands for anything tappable in the world: the count shows whether a tap reached this object,
// and how often.
class TapCounter : public Component {
    PS_COMPONENT(TapCounter)
    int taps = 0;
    void OnTap() override { ++taps; }
};

// Notes the frame number of every Update that sees the release flag, so a flag that shows late,
// twice or not at all changes the list. The input pointer must be set before the first tick.
class ReleaseWatcher : public Component {
    PS_COMPONENT(ReleaseWatcher)
    InputSystem* input = nullptr;
    std::vector<std::uint64_t> releasedIn;
    void Update() override {
        if (input->PrimaryReleasedThisFrame()) releasedIn.push_back(GetTime().FrameCount());
    }
};

// One engine with physics, input and a camera. Both systems are owned by the engine and the
// pointers here are borrowed. The camera looks at (0, 0, 5), so a box placed there appears at the
// centre of the canvas, (540, 960).
struct InputTest : ::testing::Test, OneSceneEngine {
    PhysicsWorld* physics = nullptr;
    InputSystem* input = nullptr;

    void SetUp() override {
        physics = engine.AddSystem(std::make_unique<PhysicsWorld>());
        input = engine.AddSystem(std::make_unique<InputSystem>(engine));
        GameObject* cam = scene->CreateObject("camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->GetTransform()->SetPosition({0, 10, -10});
        cam->GetTransform()->LookAt({0, 0, 5});
    }
    GameObject* MakeCanvas(int order) {
        GameObject* o = scene->CreateObject("canvas");
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    // Makes a 300 by 300 button centred at `pos` from the canvas centre, so {0, 0} covers 390 to
    // 690 across and 810 to 1110 up. The listener keeps the log pointer, so the log must outlive
    // the last tick that can press the button; the name is copied.
    Button* MakeButton(GameObject* canvas, glm::vec2 pos, std::vector<std::string>* log,
                       std::string name) {
        GameObject* o = scene->CreateObject(name, canvas->GetTransform());
        auto* r = o->AddComponent<RectTransform>();
        r->anchoredPosition = pos;
        r->sizeDelta = {300, 300};
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->AddListener([log, name] { log->push_back(name); });
        return b;
    }
    // A box on the field at `at`, and the screen point where the camera sees it.
    TapCounter* MakeWorldBox(const glm::vec3& at, glm::vec2* screen) {
        GameObject* o = scene->CreateObject("box");
        o->GetTransform()->SetPosition(at);
        o->AddComponent<Collider>()->SetShape(ColliderShape::Box);
        auto* counter = o->AddComponent<TapCounter>();
        // The depth in z is dropped, since a tap needs just the point on the canvas.
        const glm::vec3 s = Camera::Main(*scene)->WorldToScreenPoint(at);
        *screen = {s.x, s.y};
        return counter;
    }
};

// The canvas with the higher order is made first, so a rule that favoured the later canvas would
// put the wrong name in the log.
TEST_F(InputTest, TapOnOverlappingButtonsGoesToTheHigherSortingOrder) {
    std::vector<std::string> log;
    GameObject* high = MakeCanvas(2);
    GameObject* low = MakeCanvas(1);
    MakeButton(low, {0, 0}, &log, "low");
    MakeButton(high, {100, 0}, &log, "high");
    // The high button covers x 490 to 790 and the low one 390 to 690, so 600 lies on both.
    input->Tap({600, 960});
    engine.Tick();
    input->Tap({420, 960});  // only the low button is here
    engine.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"high", "low"}));
}

TEST_F(InputTest, ATapNoUiTakesReachesTheWorldColliderAndUiBlocksIt) {
    glm::vec2 screen;
    TapCounter* box = MakeWorldBox({0, 0, 5}, &screen);
    input->Tap(screen);
    engine.Tick();
    EXPECT_EQ(box->taps, 1);
    EXPECT_FALSE(input->PressWasOnUi());

    // A full-screen panel swallows the tap even with nothing to act on it.
    GameObject* panel = MakeCanvas(0);
    // An Image on the canvas object itself, with no button: being hit is enough to hold the tap
    // back from the world.
    panel->AddComponent<Image>();
    input->Tap(screen);
    engine.Tick();
    EXPECT_EQ(box->taps, 1);
    EXPECT_TRUE(input->PressWasOnUi());

    // Trigger volumes are not tapped: a tower's range sphere around the box lets it through.
    panel->SetActive(false);
    // The sphere shares the box's centre, so a ray aimed at the box passes through it as well. It
    // has a tap counter of its own to show that the tap went through and wasn't merely delivered
    // twice.
    GameObject* range = scene->CreateObject("range");
    range->GetTransform()->SetPosition({0, 0, 5});
    auto* sphere = range->AddComponent<Collider>();
    sphere->SetRadius(3.0f);
    sphere->SetTrigger(true);
    auto* rangeTaps = range->AddComponent<TapCounter>();
    input->Tap(screen);
    engine.Tick();
    EXPECT_EQ(box->taps, 2);
    EXPECT_EQ(rangeTaps->taps, 0);
}

TEST_F(InputTest, PressAndReleaseMustLandOnTheSameTarget) {
    std::vector<std::string> log;
    GameObject* canvas = MakeCanvas(0);
    MakeButton(canvas, {0, 300}, &log, "b");
    glm::vec2 screen;
    TapCounter* box = MakeWorldBox({0, 0, 5}, &screen);
    // The button's centre is 960 + 300 = 1260 up, and its lower edge at 1110 is clear of the box
    // at 960.
    input->PointerDown({540, 1260});
    input->PointerUp(screen);  // slid off the button onto the field
    // The reverse slide, from the field onto the button. All four events wait for the one tick
    // below and are handled in order, so each release is matched with its own press.
    input->PointerDown(screen);
    input->PointerUp({540, 1260});
    engine.Tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(box->taps, 0);
}

TEST_F(InputTest, AFakeRaycasterStandsInForPhysics) {
    auto* target = scene->CreateObject("target")->AddComponent<TapCounter>();
    glm::vec3 seenDir{0.0f};
    // The replacement is handed the ray and returns the object hit. It hits whatever the
    // direction, so the direction is stored and checked separately.
    input->SetRaycaster([&](const glm::vec3&, const glm::vec3& dir, float) {
        seenDir = dir;
        return target->GetGameObject();
    });
    input->Tap({540, 960});
    engine.Tick();
    EXPECT_EQ(target->taps, 1);
    // From the camera to the point it looks at is (0, -10, 15), about (0, -0.55, 0.83) at unit
    // length. A tap at the canvas centre must give that ray; a dot product of 1 means the two
    // directions agree.
    const glm::vec3 expected = glm::normalize(glm::vec3(0, 0, 5) - glm::vec3(0, 10, -10));
    EXPECT_NEAR(glm::dot(seenDir, expected), 1.0f, 1e-5f);
}

TEST_F(InputTest, ReleaseIsReadableInTheTickThatSawIt) {
    auto* watcher = scene->CreateObject("w")->AddComponent<ReleaseWatcher>();
    watcher->input = input;
    engine.Tick();  // watcher starts
    input->PointerDown({10, 10});
    engine.Tick();
    EXPECT_TRUE(input->IsPointerDown());
    input->PointerUp({10, 10});
    engine.Tick();
    engine.Tick();
    // Tick 1 starts the watcher, tick 2 sees the press, tick 3 the release. The fourth tick adds
    // nothing, so the flag lasts a single frame.
    EXPECT_EQ(watcher->releasedIn, (std::vector<std::uint64_t>{3}));
    EXPECT_FALSE(input->IsPointerDown());
}

TEST_F(InputTest, SliderFollowsThePointer) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* o = scene->CreateObject("slider", canvas->GetTransform());
    auto* r = o->AddComponent<RectTransform>();
    r->sizeDelta = {800, 100};  // x from 140 to 940
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->SetRange(-80.0f, 0.0f);
    // The left end of the track gives the minimum, and the press alone sets it, with no move
    // needed.
    input->PointerDown({140, 960});
    engine.Tick();
    EXPECT_FLOAT_EQ(slider->Value(), -80.0f);
    input->PointerMove({740, 960});
    input->PointerUp({740, 960});
    engine.Tick();
    // 740 is (740 - 140) / 800 = 0.75 along the track, and -80 + 0.75 * 80 = -20.
    EXPECT_FLOAT_EQ(slider->Value(), -20.0f);
}

// One finger is one pointer: a second finger neither jumps the pointer nor ends its press.
TEST_F(InputTest, ASecondFingerIsIgnoredUntilTheFirstLifts) {
    // The window has the size of the canvas, so a finger position scales to canvas units with no
    // bars or shrinking in between.
    input->SetViewport({{1080, 1920}, Canvas::kReferenceResolution});
    GameObject* canvas = MakeCanvas(0);
    GameObject* o = scene->CreateObject("slider", canvas->GetTransform());
    o->AddComponent<RectTransform>()->sizeDelta = {800, 100};  // x from 140 to 940
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->SetRange(-80.0f, 0.0f);
    SdlInput sdl;
    // Builds one SDL touch event and returns whether the input took it. SDL gives finger positions
    // as fractions of the window, hence the division by 1080; y stays at mid height, which is the
    // same counted from the top or the bottom.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1080.0f;
        e.tfinger.y = 0.5f;
        return sdl.Handle(*input, e);
    };
    EXPECT_TRUE(finger(SDL_FINGERDOWN, 1, 140));
    engine.Tick();
    // 940 is the right end of the track, so if this finger counted the slider would jump to 0.
    EXPECT_FALSE(finger(SDL_FINGERDOWN, 2, 940));
    EXPECT_FALSE(finger(SDL_FINGERMOTION, 2, 900));
    engine.Tick();
    EXPECT_FLOAT_EQ(slider->Value(), -80.0f);
    EXPECT_TRUE(finger(SDL_FINGERMOTION, 1, 740));
    // The second finger's lift must not release the press the first finger still holds.
    EXPECT_FALSE(finger(SDL_FINGERUP, 2, 900));
    engine.Tick();
    EXPECT_FLOAT_EQ(slider->Value(), -20.0f);
    EXPECT_TRUE(input->IsPointerDown());
    EXPECT_TRUE(finger(SDL_FINGERUP, 1, 740));
    engine.Tick();
    EXPECT_FALSE(input->IsPointerDown());
    // Once the first has lifted, the next finger down holds the pointer.
    EXPECT_TRUE(finger(SDL_FINGERDOWN, 2, 140));
    // The same finger id that was refused above is now the holder, so its lift is taken as well.
    EXPECT_TRUE(finger(SDL_FINGERUP, 2, 140));
}

TEST_F(InputTest, WindowPixelsMapThroughTheLetterbox) {
    std::vector<std::string> log;
    // The canvas fits by height: 960 / 1920 = 0.5, against 1000 / 1080 across. The picture is then
    // 1080 * 0.5 = 540 wide, with bars of (1000 - 540) / 2 = 230 on each side.
    input->SetViewport({{1000, 960}, Canvas::kReferenceResolution});
    GameObject* canvas = MakeCanvas(0);
    MakeButton(canvas, {0, 0}, &log, "centre");
    // Window x 500 maps to (500 - 230) / 0.5 = 540, the button's centre. Without taking off the
    // bar it would be 1000, well outside the button.
    input->PushWindowEvent(PointerAction::Down, {500, 480});
    input->PushWindowEvent(PointerAction::Up, {500, 480});
    engine.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"centre"}));
}

TEST(InputScript, ParsesTimedActionsAndNamesBadLines) {
    // Covers comments on their own line and after an action, blank lines, and entries that share a
    // tick, as at 5 and 9. Ticks may repeat but not go back.
    auto ok = InputScript::Parse(
        "# demo\n2 tap 540 960\n\n5 down 1 2  # held\n5 up 1.5 2\n6 tap-ui Play Button\n"
        "7 tap-object EnemyCastle\n8 focus lost\n9 focus gained\n9 speed 0.5\n",
        "demo.txt");
    ASSERT_TRUE(ok.Ok()) << ok.error;
    const auto& e = ok.script.Entries();
    // The comment line and the blank line give no entry, leaving eight, in script order.
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[5].kind, InputScript::Kind::Focus);
    EXPECT_FALSE(e[5].focused);
    EXPECT_TRUE(e[6].focused);
    EXPECT_EQ(e[7].kind, InputScript::Kind::Speed);
    EXPECT_EQ(e[7].speed, 0.5f);
    EXPECT_EQ(e[2].kind, InputScript::Kind::Up);
    EXPECT_EQ(e[2].point, glm::vec2(1.5f, 2.0f));
    // Blank and comment lines still count towards the line number, so an error or entry points at
    // the real line of the text.
    EXPECT_EQ(e[2].line, 5);
    EXPECT_EQ(e[3].kind, InputScript::Kind::TapUi);
    // A name runs to the end of the line, so it may contain spaces.
    EXPECT_EQ(e[3].name, "Play Button");
    EXPECT_EQ(e[4].kind, InputScript::Kind::TapObject);
    EXPECT_EQ(e[4].name, "EnemyCastle");

    // Pairs of script text and the start of the error it must give. The number after the file name
    // is the line at fault, which is 2 where the first line is good or blank.
    const std::pair<const char*, const char*> bad[] = {
        {"x tap 1 2", "demo.txt:1: 'x' is not a tick"},
        {"0 tap 1 2", "demo.txt:1: '0' is not a tick"},
        {"3 tap 1 2\n2 tap 1 2", "demo.txt:2: tick 2 comes after tick 3"},
        {"1 poke 1 2", "demo.txt:1: unknown action 'poke'"},
        {"1", "demo.txt:1: a tick needs an action"},
        {"\n1 tap 1", "demo.txt:2: tap needs a canvas point"},
        {"1 move 1 nan", "demo.txt:1: move needs a canvas point"},
        {"1 tap 1 2 3", "demo.txt:1: unexpected '3' after tap"},
        {"1 tap-ui  # none", "demo.txt:1: tap-ui needs a name"},
        {"1 focus away", "demo.txt:1: focus needs 'lost' or 'gained'"},
        {"1 focus lost now", "demo.txt:1: unexpected 'now' after focus"},
        {"1 speed 3", "demo.txt:1: speed needs 0.5, 1, 2 or 4, not '3'"},
        {"1 speed", "demo.txt:1: speed needs 0.5, 1, 2 or 4, not ''"},
    };
    for (const auto& [text, error] : bad) {
        auto r = InputScript::Parse(text, "demo.txt");
        EXPECT_FALSE(r.Ok()) << text;
        // One bad line voids the script: in the case where tick 2 follows tick 3, the good first
        // line isn't kept either.
        EXPECT_TRUE(r.script.Empty()) << text;
        // rfind with position 0 can match at the very start alone, so this checks a prefix and
        // lets the message go on after it.
        EXPECT_EQ(r.error.rfind(error, 0), 0u) << r.error;
    }
    // An unreadable file is reported through the same error field as a bad line.
    EXPECT_EQ(InputScript::Load("/nonexistent/taps.txt").error,
              "cannot read the script /nonexistent/taps.txt");
}

TEST_F(InputTest, ScriptedTapsArriveInTheirTick) {
    std::vector<std::string> log;
    GameObject* canvas = MakeCanvas(0);
    MakeButton(canvas, {0, 0}, &log, "b");
    auto parsed = InputScript::Parse("3 tap 540 960\n", "s");
    input->SetScript(std::move(parsed.script));
    engine.Tick();
    engine.Tick();
    // Script ticks count from 1, so after two ticks an entry for tick 3 is still waiting.
    EXPECT_TRUE(log.empty());
    engine.Tick();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(InputTest, ScriptPointsAreYDownAndDriveHeldPressesAndSliders) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* o = scene->CreateObject("slider", canvas->GetTransform());
    auto* r = o->AddComponent<RectTransform>();
    // The script's y of 360 becomes 1920 - 360 = 1560 in the canvas's upward y, which is 960 +
    // 600, the slider's centre.
    r->anchoredPosition = {0, 600};  // y up: 1560, or 360 from the top
    r->sizeDelta = {800, 100};       // x from 140 to 940
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->SetRange(0.0f, 1.0f);
    auto parsed = InputScript::Parse("1 down 140 360\n2 move 540 360\n3 up 740 360\n", "s");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    input->SetScript(std::move(parsed.script));
    engine.Tick();
    EXPECT_TRUE(input->IsPointerDown());
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    engine.Tick();
    // 540 lies (540 - 140) / 800 = 0.5 along the track; the press is still held from the tick
    // before.
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    engine.Tick();
    EXPECT_FALSE(input->IsPointerDown());
    // No move to 740 was scripted: the release carries its own point, and the slider takes it,
    // (740 - 140) / 800 = 0.75.
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
}

TEST_F(InputTest, ScreenTargetsComeBeforeUiAndWorld) {
    std::vector<std::string> log;
    GameObject* canvas = MakeCanvas(0);
    MakeButton(canvas, {0, 0}, &log, "ui");  // 390..690 x 810..1110
    // The address of panelOwner is what ties the two targets together, so that both can be removed
    // in one call.
    int panelOwner = 0, buttonTaps = 0;
    // A panel that only keeps taps off what lies below, and a button on it.
    input->AddScreenTarget({"Panel", [] { return glm::vec4(0, 700, 1080, 500); }, {}, &panelOwner});
    // The rectangle is x, y, width, height: 500 to 600 across and 900 to 1000 up, with its centre
    // at (550, 950). It lies wholly inside the panel and is added after it, so the later target
    // has to win.
    input->AddScreenTarget(
        {"Go", [] { return glm::vec4(500, 900, 100, 100); }, [&] { ++buttonTaps; }, &panelOwner});
    const auto go = input->FindUiPoint("Go");
    ASSERT_TRUE(go);
    EXPECT_EQ(*go, glm::vec2(550, 950));
    input->Tap(*go);
    input->Tap({400, 820});  // the panel, over the UI button
    // Pressed on Go but let go on the panel, so this adds no second tap to the count below.
    input->PointerDown(*go);
    input->PointerUp({400, 820});  // slid off
    engine.Tick();
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(input->PressWasOnUi());

    // Both targets carry this owner, so the panel goes along with its button and the UI beneath
    // can be reached again.
    input->RemoveScreenTargets(&panelOwner);
    EXPECT_FALSE(input->FindUiPoint("Go"));
    const auto ui = input->FindUiPoint("ui");
    ASSERT_TRUE(ui);
    EXPECT_EQ(*ui, glm::vec2(540, 960));
    // (540, 960) was inside Go's rectangle too, so this tap can reach the UI button just because
    // the targets are gone.
    input->Tap(*ui);
    engine.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"ui"}));
}

TEST_F(InputTest, TheFallbackRaycasterOnlyTakesWhatPhysicsMisses) {
    glm::vec2 screen;
    TapCounter* box = MakeWorldBox({0, 0, 5}, &screen);
    auto* decor = scene->CreateObject("decor")->AddComponent<TapCounter>();
    int asked = 0;
    // Takes two callbacks: one answers a ray that physics found nothing for, the other tells where
    // an object without a collider shows, so that it can be found by name.
    input->SetFallbackRaycaster(
        [&](const glm::vec3&, const glm::vec3&, float) {
            ++asked;
            return decor->GetGameObject();
        },
        [](const GameObject&) { return std::optional<glm::vec3>(glm::vec3(0, 0, 20)); });
    input->Tap(screen);
    engine.Tick();
    EXPECT_EQ(box->taps, 1);
    EXPECT_EQ(decor->taps, 0);
    // The box was hit, so the fallback wasn't even called, rather than called and overruled.
    EXPECT_EQ(asked, 0);
    input->Tap({50, 50});  // open field
    engine.Tick();
    EXPECT_EQ(box->taps, 1);
    EXPECT_EQ(decor->taps, 1);

    // By name: a collider's centre, else where the locator says the object shows.
    const auto boxPoint = input->FindObjectPoint("box");
    ASSERT_TRUE(boxPoint);
    EXPECT_NEAR(boxPoint->x, screen.x, 1e-3f);
    EXPECT_NEAR(boxPoint->y, screen.y, 1e-3f);
    // The locator returns (0, 0, 20) whatever the object, so the expected point comes from there
    // and not from the decor's own transform.
    const glm::vec3 decorScreen = Camera::Main(*scene)->WorldToScreenPoint({0, 0, 20});
    const auto decorPoint = input->FindObjectPoint("decor");
    ASSERT_TRUE(decorPoint);
    EXPECT_NEAR(decorPoint->x, decorScreen.x, 1e-3f);
    EXPECT_NEAR(decorPoint->y, decorScreen.y, 1e-3f);
    // A name no object has gives an empty result, not a default point that a tap could land on.
    EXPECT_FALSE(input->FindObjectPoint("nobody"));
}

TEST_F(InputTest, ScriptedNamedTapsReachTheirTargetsAndMissesAreCounted) {
    std::vector<std::string> log;
    // Placed 600 above the centre, which keeps the button off the box that the second entry taps.
    MakeButton(MakeCanvas(0), {0, 600}, &log, "Play");
    glm::vec2 screen;
    TapCounter* box = MakeWorldBox({2, 0, 8}, &screen);
    // Two entries share tick 1 and both must act in it. The third names a button that doesn't
    // exist; it is counted as a miss when its tick comes, not when the script is parsed.
    auto parsed = InputScript::Parse("1 tap-ui Play\n1 tap-object box\n2 tap-ui Gone\n", "s");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    input->SetScript(std::move(parsed.script));
    engine.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(box->taps, 1);
    EXPECT_EQ(input->ScriptMisses(), 0);
    engine.Tick();
    EXPECT_EQ(input->ScriptMisses(), 1);
}

TEST_F(InputTest, ScriptedSendsReachTheSenderAndUnansweredOnesAreMisses) {
    EXPECT_EQ(InputScript::Parse("1 send", "s").error, "s:1: send needs a name");
    std::vector<std::string> sent;
    // The sender's return value says whether the name was answered, and false is what turns an
    // entry into a miss.
    input->SetScriptSender([&](const std::string& name) {
        sent.push_back(name);
        return name != "Nobody";
    });
    auto parsed = InputScript::Parse("1 send Cheese\n2 send Nobody\n", "s");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    input->SetScript(std::move(parsed.script));
    engine.Tick();
    // Just the entry for this tick has been sent; the second follows in the next one.
    EXPECT_EQ(sent, std::vector<std::string>{"Cheese"});
    EXPECT_EQ(input->ScriptMisses(), 0);
    engine.Tick();
    EXPECT_EQ(input->ScriptMisses(), 1);
}

class FocusWatcher : public Component {
    PS_COMPONENT(FocusWatcher)
public:
    // Keeps every call in order, so that a repeated notice would show as an extra entry.
    std::vector<bool> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

TEST_F(InputTest, ScriptedFocusReachesComponentsAndSpeedTheEngineInTheirTick) {
    auto* watcher = scene->CreateObject("watcher")->AddComponent<FocusWatcher>();
    auto parsed =
        InputScript::Parse("2 focus lost\n2 speed 4\n3 focus gained\n4 focus gained\n", "s");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    input->SetScript(std::move(parsed.script));
    // Nothing is scripted for tick 1, so focus and speed must still be as they started.
    engine.Tick();
    EXPECT_TRUE(watcher->seen.empty());
    EXPECT_EQ(engine.PlaybackSpeed(), 1.0f);
    engine.Tick();
    // The two entries for tick 2 act in the same tick: one call with false, and the speed at 4.
    EXPECT_EQ(watcher->seen, std::vector<bool>{false});
    EXPECT_EQ(engine.PlaybackSpeed(), 4.0f);
    engine.Tick();
    EXPECT_EQ(watcher->seen, (std::vector<bool>{false, true}));
    engine.Tick();
    EXPECT_EQ(watcher->seen, (std::vector<bool>{false, true})) << "a repeat is no change of focus";
    // Only the four speeds the control offers.
    EXPECT_FALSE(engine.SetPlaybackSpeed(3.0f));
    // A refused speed leaves the last accepted one in force.
    EXPECT_EQ(engine.PlaybackSpeed(), 4.0f);
}

}  // namespace
}  // namespace ps::test
