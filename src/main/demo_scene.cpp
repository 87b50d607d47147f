/*
 * Builds a fixed showcase scene and gives its objects their behaviour. RegisterDemoScene hands
 * over a builder; BuildScene then lays out camera, light, field, castles, towers, walkers, effects
 * and HUD, and from there the components run by themselves. DemoWalker loops units along the lane,
 * DemoBurster replays the Explosion effect on a timer, and DemoTapFlash plays that same effect
 * when a model is tapped. DemoHud paints in canvas units and takes button taps through screen
 * targets. Taps reach the effects by object name, so Explosion and Confetti must keep theirs.
 */
#include "main/demo_scene.h"

#include <fmt/format.h>
#include <cmath>

#include "content/models/field_visuals.h"
#include "content/models/toy_models.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_system.h"
#include "platform/render/light.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps {

namespace {

using glm::vec3;
using glm::vec4;
using models::Side;

const vec4 kInk{0.14f, 0.11f, 0.1f, 1.0f};
const vec4 kOutline{0.1f, 0.07f, 0.06f, 0.9f};
const vec4 kGold{1.0f, 0.76f, 0.2f, 1.0f};

// The painter's rectangles are y down from the top; input's are y up.
vec4 InputBounds(const UiRect& r) {
    // The result's y is the rectangle's lower edge, measured up from the bottom: kButton at y 1300
    // with height 110 ends at 1410, so its input y is kCanvasHeight - 1410.
    return {r.x, kCanvasHeight - r.y - r.h, r.w, r.h};
}

// Field layout: the player's base at low z, the opponent's at high z.
constexpr float kCellZ[2][3] = {{7.0f, 9.0f, 11.0f}, {17.0f, 19.0f, 21.0f}};
constexpr float kCellX[5] = {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f};

GameObject* Root(Scene& s, const std::string& name, vec3 position, float yaw = 0.0f) {
    GameObject* o = s.CreateObject(name);
    o->GetTransform()->SetPosition(position);
    o->GetTransform()->SetRotation(EulerDegrees(vec3(0.0f, yaw, 0.0f)));
    return o;
}

void BuildField(Scene& s, MeshCache& m) {
    GameObject* field = Root(s, "Field", vec3(0.0f));
    ModelBuilder b(m, field);
    AddCounterTop(b, glm::vec2(0.0f, 14.0f), glm::vec2(16.0f, 48.0f));
    // Tiles are 1.5 wide on a 1.6 pitch, so a 0.1 seam shows between them. The parity of k + col
    // makes the checkerboard: row 0 starts light, row 1 dark.
    for (int k = 0; k < 16; ++k) {
        for (int col = 0; col < 2; ++col) {
            const bool light = (k + col) % 2 == 0;
            b.Part("LaneTile", m.RoundedBox(vec3(1.5f, 0.06f, 1.5f), 0.03f),
                   light ? vec4(0.97f, 0.95f, 0.9f, 1.0f) : vec4(0.78f, 0.87f, 0.92f, 1.0f),
                   vec3(col == 0 ? -0.8f : 0.8f, 0.03f, 2.6f + 1.6f * k));
        }
    }
    for (int side = 0; side < 2; ++side) {
        const vec4 tint =
            side == 0 ? vec4(0.62f, 0.86f, 0.84f, 1.0f) : vec4(0.98f, 0.74f, 0.68f, 1.0f);
        for (float z : kCellZ[side]) {
            for (float x : kCellX) {
                b.Part("BuildCell", m.RoundedBox(vec3(1.8f, 0.1f, 1.8f), 0.06f), tint,
                       vec3(x, 0.05f, z));
            }
        }
        // A low wall across the field before each base, open where the lane runs.
        const float wallZ = side == 0 ? 2.0f : 26.0f;
        // Each wall piece is 5.6 long and centred 4.5 from the middle, so it covers x 1.7 to 7.3
        // and leaves a 3.4 opening. The lane tiles reach 1.55 to each side and fit through it.
        for (float x : {-4.5f, 4.5f}) {
            b.Part("Wall", m.RoundedBox(vec3(5.6f, 0.7f, 0.6f), 0.2f),
                   vec4(0.93f, 0.86f, 0.74f, 1.0f), vec3(x, 0.35f, wallZ));
        }
    }
}

void BuildCastles(Scene& s, MeshCache& m) {
    GameObject* mine = Root(s, "PlayerCastle", vec3(0.0f, 0.0f, -0.6f));
    ModelBuilder a(m, mine);
    models::BuildCastle(a, Side::Player);
    mine->AddComponent<DemoTapFlash>();
    GameObject* theirs = Root(s, "EnemyCastle", vec3(0.0f, 0.0f, 29.0f), 180.0f);
    ModelBuilder b(m, theirs);
    models::BuildCastle(b, Side::Opponent);
    theirs->AddComponent<DemoTapFlash>();
}

// Rows index kCellZ, which grows in z for both sides, so the player's row 2 (z 11) and the
// opponent's row 0 (z 17) are the ones nearest the middle. Entries without a fifth value are stage
// 1.
void BuildTowers(Scene& s, MeshCache& m) {
    struct Place {
        std::string_view kind;
        Side side;
        int row, col;
        int stage = 1;
    };
    // The player's left column shows the cleaver's stages front to back, the opponent's
    // middle row the grill's left to right.
    const Place places[] = {{"Axe", Side::Player, 0, 0},        {"Axe", Side::Player, 1, 0, 2},
                            {"Axe", Side::Player, 2, 0, 3},     {"Grill", Side::Player, 1, 1, 2},
                            {"Wok", Side::Player, 2, 2, 3},     {"Plate", Side::Player, 1, 3, 2},
                            {"Stick", Side::Player, 0, 4, 3},   {"Grill", Side::Opponent, 1, 0},
                            {"Grill", Side::Opponent, 1, 1, 2}, {"Grill", Side::Opponent, 1, 3, 3},
                            {"Axe", Side::Opponent, 1, 4, 2},   {"Plate", Side::Opponent, 2, 2, 3},
                            {"Wok", Side::Opponent, 0, 3, 2},   {"Stick", Side::Opponent, 2, 4}};
    for (const Place& p : places) {
        const int side = p.side == Side::Player ? 0 : 1;
        const std::string name = (side == 0 ? "" : "Enemy") + std::string(p.kind) +
                                 (p.stage > 1 ? std::to_string(p.stage) : "");
        // The y of 0.1 is the top of a build cell, a 0.1 high box centred at 0.05.
        GameObject* tower = Root(s, name, vec3(kCellX[p.col], 0.1f, kCellZ[side][p.row]),
                                 side == 0 ? 0.0f : 180.0f);
        tower->GetTransform()->SetLocalScale(vec3(1.35f));
        ModelBuilder b(m, tower);
        models::BuildTower(b, p.kind, p.side, p.stage);
        auto* shadow = tower->AddComponent<BlobShadow>();
        shadow->_radius = 1.2f;
        tower->AddComponent<DemoTapFlash>();
    }
}

// One template per food and side; every walker on the field is a copy, so the copies share
// meshes and draw together.
GameObject* UnitTemplate(SceneManager& scenes, MeshCache& m, std::string_view kind, Side side) {
    GameObject* t =
        scenes.CreateTemplate((side == Side::Player ? "Player" : "") + std::string(kind));
    // The model sits on a child so that two movers don't fight: DemoWalker sets the root's
    // position, while the clips work on Body. The clips name this child, so the name must match.
    GameObject* body = t->GetScene()->CreateObject("Body", t->GetTransform());
    ModelBuilder b(m, body);
    models::BuildUnit(b, kind, side);
    // Toy proportions: foods a little larger than life next to the tools.
    t->GetTransform()->SetLocalScale(vec3(1.6f));
    auto* shadow = t->AddComponent<BlobShadow>();
    shadow->_radius = 0.75f;
    auto* walker = t->AddComponent<DemoWalker>();
    // The sides walk the same stretch in opposite directions. It is 21.5 long, so at 1.1 units a
    // second one pass takes about 19.5 seconds.
    if (side == Side::Opponent) {
        walker->_fromZ = 25.0f;
        walker->_toZ = 3.5f;
    } else {
        walker->_fromZ = 3.5f;
        walker->_toZ = 25.0f;
    }
    walker->_speed = 1.1f;
    t->AddComponent<DemoTapFlash>();
    // The body hops as the food walks; the animator plays the clip on the "Body" child.
    static const auto controller = [] {
        // Runs once, for the first template; all templates then share this one controller, and the
        // pointer to const keeps any of them from changing it for the rest.
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Walk", AnimationClip::Bob("Body", 0.14f, 0.42f));
        c->AddState("Idle", AnimationClip::Squash("Body", 0.08f, 1.2f));
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    t->AddComponent<Animator>()->SetController(controller);
    return t;
}

void BuildUnits(SceneManager& scenes, MeshCache& m, int count) {
    std::vector<GameObject*> templates;
    // Opponent templates come first, then the player's. The i % 14 < 7 below reads the side from
    // that order, so it holds only while kUnitKinds has seven entries.
    for (Side side : {Side::Opponent, Side::Player}) {
        for (std::string_view kind : models::kUnitKinds) {
            templates.push_back(UnitTemplate(scenes, m, kind, side));
        }
    }
    // Traced for i = 17: template 3 is an opponent's, and group 17 / 14 = 1 gives x = 0.75. Its
    // phase is 3 / 7 + 0.031, about 0.46, so on the 21.5 long walk it starts near z 15.1. The x
    // offsets repeat after three groups; the 0.031 a group keeps such copies apart along the lane.
    for (int i = 0; i < count; ++i) {
        GameObject* t = templates[i % templates.size()];
        const bool opponent = i % 14 < 7;
        const float x = (opponent ? 0.75f : -0.75f) + 0.25f * static_cast<float>((i / 14) % 3 - 1);
        GameObject* unit = Instantiate(t, vec3(x, 0.0f, 0.0f),
                                       EulerDegrees(vec3(0.0f, opponent ? 180.0f : 0.0f, 0.0f)));
        // The first 14 keep the template's plain name; later ones add their index, such as #14,
        // which tells copies of one template apart.
        unit->SetName(t->Name() + (i < 14 ? "" : fmt::format("#{}", i)));
        // Spread along the lane: the phase is how far along its walk each one starts.
        unit->GetComponent<DemoWalker>()->_phase =
            static_cast<float>(i % 7) / 7.0f + 0.031f * static_cast<float>(i / 14);
    }
}

void BuildEffects(Scene& s) {
    GameObject* burst = Root(s, "Explosion", vec3(0.0f, 0.6f, 15.0f));
    auto* fx = burst->AddComponent<ParticleEffect>();
    fx->_burstCount = 40;
    fx->_speed = 4.0f;
    fx->_lifetime = 0.9f;
    burst->AddComponent<DemoBurster>();

    // x 0 and z 11 are the cell where BuildTowers puts the player's stage 3 Wok, so the fire has
    // to move if that entry does.
    GameObject* flames = Root(s, "Flames", vec3(0.0f, 1.2f, kCellZ[0][2]));
    auto* fire = flames->AddComponent<ParticleEffect>();
    fire->_burstCount = 4;
    fire->_loop = true;
    fire->_loopInterval = 0.08f;
    fire->_speed = 1.0f;
    fire->_spread = 0.25f;
    fire->_gravity = -1.5f;
    fire->_lifetime = 0.6f;
    fire->_sizeStart = 0.3f;
    fire->_sizeEnd = 0.08f;
    fire->_colorStart = vec4(1.0f, 0.8f, 0.25f, 0.95f);
    fire->_colorEnd = vec4(0.95f, 0.25f, 0.1f, 0.0f);
    fire->_seed = 7;
    fire->_playOnAwake = true;

    GameObject* confetti = Root(s, "Confetti", vec3(0.0f, 1.0f, 6.0f));
    auto* c = confetti->AddComponent<ParticleEffect>();
    c->_burstCount = 60;
    c->_speed = 6.0f;
    c->_spread = 0.4f;
    c->_gravity = 6.0f;
    c->_lifetime = 1.4f;
    c->_sizeStart = 0.3f;
    c->_sizeEnd = 0.2f;
    c->_colorStart = kGold;
    c->_colorEnd = vec4(0.16f, 0.68f, 0.66f, 0.0f);
    c->_seed = 3;
}

// A banner drawn through the UI tree (Canvas, RectTransform, Image, Text) across the field.
void BuildBanner(Scene& s) {
    const auto element = [&](const char* name, GameObject* parent, glm::vec2 anchor,
                             glm::vec2 size) {
        GameObject* o = s.CreateObject(name, parent ? parent->GetTransform() : nullptr);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        return o;
    };
    GameObject* canvas = element("BannerCanvas", nullptr, {0.5f, 0.5f}, {1080.0f, 1920.0f});
    canvas->AddComponent<Canvas>()->sortingOrder = 1;
    GameObject* banner = element("VsBanner", canvas, {0.5f, 0.62f}, {520.0f, 110.0f});
    auto* image = banner->AddComponent<Image>();
    image->sprite = "Bar";
    image->color = vec4(0.42f, 0.2f, 0.18f, 0.85f);
    image->raycastTarget = false;
    GameObject* label = element("VsLabel", banner, {0.5f, 0.5f}, {520.0f, 110.0f});
    auto* text = label->AddComponent<Text>();
    text->text = "VS";
    text->fontSize = 72.0f;
    text->color = kGold;
    text->outlineWidth = 3.0f;
}

void BuildScene(Engine& engine, Scene& s, const DemoOptions& options) {
    MeshCache& m = engine.GetSystem<RenderSystem>()->Meshes();

    GameObject* camera = Root(s, "Main Camera", vec3(0.0f, 19.0f, -8.0f));
    camera->SetTag("MainCamera");
    camera->GetTransform()->LookAt(vec3(0.0f, 0.0f, 13.0f));
    camera->AddComponent<Camera>()->fieldOfView = 50.0f;

    GameObject* sun = Root(s, "Sun", vec3(0.0f));
    // With the sun at the origin, the point it looks at is also its direction: down, a little
    // towards negative x and positive z. Moving the sun alone would tilt the light.
    sun->GetTransform()->LookAt(vec3(-0.45f, -1.0f, 0.55f));
    sun->AddComponent<DirectionalLight>();

    BuildField(s, m);
    BuildCastles(s, m);
    BuildTowers(s, m);
    BuildUnits(engine.Scenes(), m, options.units);
    BuildEffects(s);
    s.CreateObject("Hud")->AddComponent<DemoHud>();
    BuildBanner(s);
}

}  // namespace

void RegisterDemoScene(Engine& engine, DemoOptions options) {
    // The builder can run after this call has returned, so it holds its own copy of the options.
    // It only refers to the engine, which has to outlive the registration.
    engine.Scenes().RegisterScene(kDemoSceneName,
                                  [&engine, options](Scene& s) { BuildScene(engine, s, options); });
}

void DemoWalker::Start() {
    if (auto* animator = GetComponent<Animator>()) animator->SetBool("Walk", true);
}

// Position comes from the total distance each time, not from the last z, so the wrap at the end is
// a plain fmod. Walking from 25 to 3.5 with 20.75 covered gives z 4.25; one unit later 21.75 wraps
// to 0.25 and z is 24.75. A phase above 1 wraps the same way.
void DemoWalker::Update() {
    const float length = std::abs(_toZ - _fromZ);
    // A zero length would make fmod return NaN and put that into the position.
    if (length <= 0.0f) return;
    _travelled += _speed * GetTime().DeltaTime();
    const float along = std::fmod(_travelled + _phase * length, length);
    const float dir = _toZ > _fromZ ? 1.0f : -1.0f;
    Transform* tr = GetTransform();
    // Only z is replaced, so the x offset given in BuildUnits is kept.
    glm::vec3 p = tr->Position();
    p.z = _fromZ + dir * along;
    tr->SetPosition(p);
}

void DemoTapFlash::OnTap() {
    ++_taps;
    _flash.Start(Flash());
    if (GameObject* o = GetScene()->Find("Explosion")) {
        o->GetComponent<ParticleEffect>()->Play(GetTransform()->Position() +
                                                vec3(0.0f, 1.0f, 0.0f));
    }
}

// Runs as a task: the part before co_await goes through in one go, the rest about 0.15 seconds
// later. Both lists live in the coroutine frame and so survive the wait.
Task DemoTapFlash::Flash() {
    std::vector<MeshRenderer*> parts;
    std::vector<vec4> colors;
    // Walks the whole subtree with an explicit stack, as renderers sit at different depths: a
    // walker's model is built on its Body child, not on the tapped root.
    std::vector<Transform*> stack{GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (Transform* c : t->Children())
            stack.push_back(c);
        if (auto* r = t->GetGameObject()->GetComponent<MeshRenderer>()) parts.push_back(r);
    }
    for (MeshRenderer* r : parts) {
        colors.push_back(r->Color());
        r->SetColor(vec4(1.0f));
    }
    co_await WaitSeconds(0.15f);
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i]->SetColor(colors[i]);
}

// The side alternates by i % 2 and z steps through 10, 14 and 18 by i % 3, so the pattern repeats
// after six bursts, or nine seconds. The loop has no exit; the wait in each pass is what gives
// control back.
Task DemoBurster::Loop() {
    auto* fx = GetComponent<ParticleEffect>();
    for (int i = 0;; ++i) {
        fx->Play(vec3(i % 2 ? 1.5f : -1.5f, 0.8f, 10.0f + 4.0f * static_cast<float>(i % 3)));
        co_await WaitSeconds(1.5f);
    }
}

// Both systems are handed this, as painter, owner and captured pointer, so OnDisable has to take
// back what is added here. A system that is absent is passed over.
void DemoHud::OnEnable() {
    if (auto* render = GetEngine().GetSystem<RenderSystem>()) render->AddPainter(this);
    if (auto* input = GetEngine().GetSystem<InputSystem>()) {
        // Bounds come from the same constants Paint draws with, so the touch area follows the
        // picture. The panel has no tap handler; the button, which lies inside it, has one.
        input->AddScreenTarget({"DemoPanel", [] { return InputBounds(kPanel); }, nullptr, this});
        input->AddScreenTarget({"DemoButton", [] { return InputBounds(kButton); },
                                [this] {
                                    ++_buttonTaps;
                                    if (GameObject* o = GetScene()->Find("Confetti")) {
                                        o->GetComponent<ParticleEffect>()->Play();
                                    }
                                },
                                this});
    }
}

void DemoHud::OnDisable() {
    if (auto* render = GetEngine().GetSystem<RenderSystem>()) render->RemovePainter(this);
    if (auto* input = GetEngine().GetSystem<InputSystem>()) input->RemoveScreenTargets(this);
}

void DemoHud::Paint(UiDrawList& ui) {
    const vec4 white(1.0f), teal = models::SideColor(Side::Player),
                            coral = models::SideColor(Side::Opponent);
    const vec4 shade(0.1f, 0.08f, 0.08f, 0.55f);
    // Text is outlined unless the caller passes a transparent outline, as the dark lettering on
    // light panels does.
    const auto text = [&](std::string s, UiRect r, float size, vec4 color, TextAlign align,
                          vec4 outline = kOutline) {
        ui.Text({std::move(s), r, size, color, align, outline});
    };
    // Leaves a rim of 6 units around the coloured part: a 960 by 64 bar holds a 948 by 52 one.
    // Only the inner sprite gets the fill.
    const auto bar = [&](UiRect r, float fill, vec4 color) {
        ui.Sprite({SpriteAtlas::kBar, r, shade});
        ui.Sprite({SpriteAtlas::kBar, {r.x + 6, r.y + 6, r.w - 12, r.h - 12}, color, fill});
    };

    // The opponent's strip.
    ui.Sprite({SpriteAtlas::kPanel, {20, 20, 1040, 180}, vec4(0.42f, 0.2f, 0.18f, 0.9f)});
    text("Chef Coral", {60, 34, 600, 70}, 50, white, TextAlign::Left);
    text("LVL 3", {640, 34, 380, 70}, 50, kGold, TextAlign::Right);
    bar({60, 112, 960, 64}, 0.8f, coral);
    text("1200", {60, 112, 960, 64}, 40, white, TextAlign::Center);

    // The countdown, from three minutes of game time.
    const int left = std::max(0, 180 - static_cast<int>(GetTime().GameTime()));
    ui.Sprite({SpriteAtlas::kPanel, {380, 220, 320, 120}, vec4(0.99f, 0.95f, 0.86f, 0.95f)});
    // The cast drops the fraction and left stops at 0: after 75.4 seconds it is 180 - 75 = 105,
    // shown as 1:45, and from 180 seconds on it stays 0:00.
    text(fmt::format("{}:{:02}", left / 60, left % 60), {380, 220, 320, 120}, 64, kInk,
         TextAlign::Center, vec4(0.0f));

    // The demo panel and its button.
    ui.Sprite({SpriteAtlas::kPanel, kPanel, vec4(0.99f, 0.93f, 0.78f, 1.0f)});
    text("Kitchen counter demo", {kPanel.x, kPanel.y + 12, kPanel.w, 70}, 48, kInk,
         TextAlign::Center, vec4(0.0f));
    text(_buttonTaps ? fmt::format("Taps: {}", _buttonTaps) : "Tap the button",
         {kPanel.x, kPanel.y + 78, kPanel.w, 50}, 38, vec4(0.35f, 0.3f, 0.28f, 1.0f),
         TextAlign::Center, vec4(0.0f));
    ui.Sprite({SpriteAtlas::kPanel, kButton, _buttonTaps ? kGold : teal});
    text(_buttonTaps ? "TAPPED!" : "TAP ME", kButton, 56, white, TextAlign::Center);

    // The player's strip.
    ui.Sprite({SpriteAtlas::kPanel, {20, 1450, 1040, 170}, vec4(0.1f, 0.3f, 0.3f, 0.9f)});
    bar({60, 1470, 960, 64}, 0.95f, teal);
    text("1500", {60, 1470, 960, 64}, 40, white, TextAlign::Center);
    text("57$", {60, 1545, 400, 64}, 54, kGold, TextAlign::Left);
    text("+2.5", {620, 1545, 400, 64}, 54, white, TextAlign::Right);

    // The hand: tower cards, a unit card and the magic card.
    const char* cards[] = {"Axe", "Wok", "Egg", "Magic"};
    const char* costs[] = {"20$", "35$", "10$", "50$"};
    for (int i = 0; i < 4; ++i) {
        // Four cards of 235 with gaps of 20 span x 40 to 1040, which leaves 40 free on each side
        // of a 1080 wide canvas.
        const UiRect card{40.0f + 255.0f * i, 1640.0f, 235.0f, 260.0f};
        ui.Sprite({SpriteAtlas::kPanel, card, vec4(0.99f, 0.97f, 0.92f, 1.0f)});
        ui.Sprite({SpriteAtlas::kPanel,
                   {card.x + 12, card.y + 12, card.w - 24, 150},
                   i == 3 ? vec4(0.55f, 0.4f, 0.85f, 1.0f) : teal});
        ui.Sprite({SpriteAtlas::kCircle, {card.x + 72, card.y + 42, 90, 90}, vec4(1, 1, 1, 0.85f)});
        text(cards[i], {card.x, card.y + 160, card.w, 50}, 40, kInk, TextAlign::Center, vec4(0.0f));
        text(costs[i], {card.x, card.y + 205, card.w, 44}, 36, vec4(0.75f, 0.5f, 0.05f, 1.0f),
             TextAlign::Center, vec4(0.0f));
    }
}

}  // namespace ps
