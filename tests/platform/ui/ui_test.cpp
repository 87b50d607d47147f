/*
 * Sets up small scenes of canvases and elements, lays them out with UiTree::Build and checks the
 * resulting rectangles, alpha, order and tap targets. Canvas space is 1080×1920 with its origin at
 * the bottom left and y going up, while window space has y going down. The tests build the tree
 * again after changing a scene and before asking it anything more. The tests of buttons, sliders,
 * image fill and the camera call those components directly and build no tree.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

struct UiTest : ::testing::Test, OneSceneEngine {
    UiTree tree;
    CanvasViewport viewport;

    GameObject* MakeCanvas(int order) {
        GameObject* o = scene->CreateObject("canvas");
        o->AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }
    // A child element anchored at a point of its parent.
    GameObject* MakeElement(GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        GameObject* o = scene->CreateObject("el", parent->GetTransform());
        auto* r = o->AddComponent<RectTransform>();
        // A single anchor point makes sizeDelta the whole size of the element. The pivot is left
        // at its default, the centre, so the position given here is that of the middle.
        r->SetAnchors(anchor);
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    const UiElement& Laid(GameObject* o) {
        const UiElement* e = tree.Find(o);
        EXPECT_NE(e, nullptr);
        return *e;
    }
};

// The expected rectangle is left, bottom, width and height, in canvas units.
void ExpectRect(const UiElement& e, glm::vec4 expected) {
    const glm::vec4 b = e.CanvasBounds();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b[i], expected[i], 1e-3f) << "component " << i;
}

TEST_F(UiTest, AnchorsPivotAndAnchoredPositionPlaceTheRect) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* topRight = MakeElement(canvas, {1, 1}, {-10, -20}, {200, 100});
    // With the pivot in the top right corner, that corner goes to (1070, 1900), and the rectangle
    // extends left and down from it.
    topRight->GetComponent<RectTransform>()->pivot = {1, 1};
    GameObject* centred = MakeElement(canvas, {0.5f, 0.5f}, {0, 0}, {100, 50});
    // Anchored to its parent's bottom left corner at (490, 935), the child begins 10 units further
    // in, at (500, 945).
    GameObject* child = MakeElement(centred, {0, 0}, {10, 10}, {20, 20});
    child->GetComponent<RectTransform>()->pivot = {0, 0};
    GameObject* stretched = scene->CreateObject("fill", centred->GetTransform());
    auto* r = stretched->AddComponent<RectTransform>();
    r->Stretch();
    r->sizeDelta = {-20, -10};  // inset by 10 and 5 on each side
    tree.Build(engine, viewport);
    ExpectRect(Laid(topRight), {1080 - 10 - 200, 1920 - 20 - 100, 200, 100});
    ExpectRect(Laid(centred), {490, 935, 100, 50});
    ExpectRect(Laid(child), {500, 945, 20, 20});
    ExpectRect(Laid(stretched), {500, 940, 80, 40});
}

TEST_F(UiTest, TransformScaleAndOffsetApplyAboutThePivot) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* card = MakeElement(canvas, {0, 0}, {100, 100}, {200, 300});
    card->GetTransform()->SetLocalScale({1.5f, 0.5f, 1.0f});
    // The local position is added to anchoredPosition and does not replace it: 100 + 5 and 100 −
    // 5.
    card->GetTransform()->SetLocalPosition({5, -5, 0});
    tree.Build(engine, viewport);
    // Pivot (centre) at (105, 95); the scaled size is 300×150.
    ExpectRect(Laid(card), {105 - 150, 95 - 75, 300, 150});
}

TEST_F(UiTest, CanvasMapsToTheWindowLetterboxed) {
    viewport.windowSize = {1000, 960};  // wider than 9:16: bars left and right
    // The height is the tighter fit: 960 / 1920 is 0.5, against about 0.93 for the width. The
    // canvas is then 540 wide, which leaves bars of (1000 − 540) / 2 = 230.
    EXPECT_FLOAT_EQ(viewport.Scale(), 0.5f);
    // The bottom of the canvas is the bottom of the window, where window y is largest.
    EXPECT_EQ(viewport.CanvasToWindow({0, 0}), glm::vec2(230, 960));
    EXPECT_EQ(viewport.CanvasToWindow({1080, 1920}), glm::vec2(770, 0));
    EXPECT_EQ(viewport.WindowToCanvas({500, 480}), glm::vec2(540, 960));
    // An x of 100 falls in the left bar, which ends at 230.
    EXPECT_FALSE(viewport.ContainsWindowPoint({100, 480}));
    GameObject* canvas = MakeCanvas(0);
    GameObject* e = MakeElement(canvas, {0, 0}, {50, 50}, {100, 100});
    tree.Build(engine, viewport);
    EXPECT_EQ(Laid(e).windowQuad[0], glm::vec2(230, 960));
    // Index 2 is the corner opposite index 0: 100 canvas units are 50 window units, to the right
    // and up.
    EXPECT_EQ(Laid(e).windowQuad[2], glm::vec2(280, 910));
}

TEST_F(UiTest, GroupAlphaMultipliesIntoTheSubtree) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* panel = MakeElement(canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = MakeElement(panel, {0.5f, 0.5f}, {0, 0}, {100, 100});
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* label = MakeElement(inner, {0.5f, 0.5f}, {0, 0}, {50, 50});
    auto* text = label->AddComponent<Text>();
    text->color = {1, 1, 1, 0.8f};
    GameObject* sibling = MakeElement(canvas, {0.5f, 0.5f}, {0, 0}, {10, 10});
    tree.Build(engine, viewport);
    EXPECT_FLOAT_EQ(Laid(panel).groupAlpha, 0.5f);
    // The label has no group of its own and gets the product of the two above it, 0.5 × 0.5. Its
    // own colour alpha comes in only with EffectiveColor: 0.25 × 0.8 = 0.2.
    EXPECT_FLOAT_EQ(Laid(label).groupAlpha, 0.25f);
    EXPECT_FLOAT_EQ(Laid(label).EffectiveColor(text->color).a, 0.2f);
    // A group reaches down its own subtree only, so the panel's sibling is untouched.
    EXPECT_FLOAT_EQ(Laid(sibling).groupAlpha, 1.0f);
}

TEST_F(UiTest, DrawOrderFollowsSortingOrderThenTreeOrder) {
    GameObject* top = MakeCanvas(5);
    GameObject* bottom = MakeCanvas(-1);
    GameObject* a = MakeElement(top, {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject* b = MakeElement(bottom, {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject* b2 = MakeElement(bottom, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // A card with its own layer, raised above the top canvas.
    GameObject* raised = MakeElement(bottom, {0.5f, 0.5f}, {0, 0}, {10, 10});
    raised->AddComponent<Canvas>()->sortingOrder = 9;
    tree.Build(engine, viewport);
    std::vector<GameObject*> order;
    for (const UiElement& e : tree.ScreenElements())
        order.push_back(e.object);
    // The canvases count as elements too and come before their children. The raised card is drawn
    // last because of its own order of 9, although its parent canvas is the lowest.
    EXPECT_EQ(order, (std::vector<GameObject*>{bottom, b, b2, top, a, raised}));
}

// Many raised cards, each its own layer, under one canvas: the elements after each card still
// land in their parent's layer (a new layer once moved the list under the walk).
TEST_F(UiTest, ElementsAfterManyNestedLayersStayInTheirParentsLayer) {
    GameObject* hud = MakeCanvas(0);
    std::vector<GameObject*> after;
    for (int i = 0; i < 12; ++i) {
        GameObject* card = MakeElement(hud, {0.5f, 0.5f}, {0, 0}, {10, 10});
        // This gives the orders 1, 2 and 3 four times each, so there are also separate layers that
        // share an order.
        card->AddComponent<Canvas>()->sortingOrder = 1 + i % 3;
        MakeElement(card, {0.5f, 0.5f}, {0, 0}, {4, 4});
        // This element follows the card under the same parent, so the walk has to return from the
        // card's layer to the outer one before placing it.
        after.push_back(MakeElement(hud, {0.5f, 0.5f}, {0, 0}, {10, 10}));
    }
    tree.Build(engine, viewport);
    tree.Build(engine, viewport);  // again, over the layers kept from the first build
    for (GameObject* o : after) {
        EXPECT_EQ(Laid(o).sortingOrder, 0);
        EXPECT_EQ(Laid(o).layerCanvas, hud->GetComponent<Canvas>());
    }
}

TEST_F(UiTest, RowLaysOutChildrenByPreferredWidth) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* row = MakeElement(canvas, {0, 0}, {500, 50}, {1000, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 0, 0};
    group->spacing = 20;
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(MakeElement(row, {0, 0}, {0, 0}, {100, 80}));
        // A disabled LayoutElement has no say, so these buttons count with their plain width of
        // 100.
        buttons.back()->AddComponent<LayoutElement>()->SetEnabled(false);
    }
    buttons[1]->GetComponent<LayoutElement>()->SetEnabled(true);
    buttons[1]->GetComponent<LayoutElement>()->preferredWidth = 150;
    tree.Build(engine, viewport);
    ExpectRect(Laid(buttons[0]), {10, 10, 100, 80});
    // The second button starts at 10 + 100 + 20 = 130 and the third at 130 + 150 + 20 = 300. The y
    // of 10 comes from centring a height of 80 in the row's 100.
    ExpectRect(Laid(buttons[1]), {130, 10, 150, 80});
    ExpectRect(Laid(buttons[2]), {300, 10, 100, 80});
    // Switching the claim off lays the button out at its plain size again; expansion shares
    // what is left over.
    buttons[1]->GetComponent<LayoutElement>()->SetEnabled(false);
    group->childForceExpandWidth = true;
    tree.Build(engine, viewport);
    // Padding leaves 980 of the 1000 units. Three buttons of 100 and two gaps of 20 take 340, and
    // the remaining 640 is split evenly, which makes each button about 313.3 wide.
    const float w = 100 + (980 - 340) / 3.0f;
    ExpectRect(Laid(buttons[0]), {10, 10, w, 80});
    ExpectRect(Laid(buttons[2]), {10 + 2 * (w + 20), 10, w, 80});
}

TEST_F(UiTest, HitTestTakesTheTopmostBlockingElement) {
    GameObject* low = MakeCanvas(0);
    GameObject* high = MakeCanvas(1);
    GameObject* lowButton = MakeElement(low, {0.5f, 0.5f}, {0, 0}, {200, 200});
    lowButton->AddComponent<Image>();
    auto* lb = lowButton->AddComponent<Button>();
    GameObject* highButton = MakeElement(high, {0.5f, 0.5f}, {50, 0}, {200, 200});
    highButton->AddComponent<Image>();
    auto* hb = highButton->AddComponent<Button>();
    // A label over the high button does not take the tap: texts do not block by default.
    GameObject* label = MakeElement(highButton, {0.5f, 0.5f}, {0, 0}, {200, 200});
    label->AddComponent<Text>();
    tree.Build(engine, viewport);
    // The low button spans x from 440 to 640 and the high one from 490 to 690. So 560 lies on both
    // and 445 on the low one alone.
    EXPECT_EQ(tree.HitTest({560, 960}).button, hb);
    EXPECT_EQ(tree.HitTest({445, 960}).button, lb);  // only the low one reaches here
    // Both canvases cover this point but have no graphic, so nothing is hit.
    EXPECT_FALSE(tree.HitTest({10, 10}));

    // Swapping the canvas order must swap the winner at the same point.
    high->GetComponent<Canvas>()->sortingOrder = -1;
    tree.Build(engine, viewport);
    EXPECT_EQ(tree.HitTest({560, 960}).button, lb);

    // A group that does not block lets taps through; one that is not interactable blocks
    // without acting; a panel without a button swallows the tap.
    lowButton->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    tree.Build(engine, viewport);
    EXPECT_EQ(tree.HitTest({560, 960}).button, hb);
    highButton->AddComponent<CanvasGroup>()->interactable = false;
    tree.Build(engine, viewport);
    UiHit hit = tree.HitTest({560, 960});
    EXPECT_TRUE(hit);
    // The hit is still reported, so the tap does not fall through to anything below, but there is
    // no button to press.
    EXPECT_EQ(hit.button, nullptr);
    // This canvas has no RectTransform set up and still covers the corner at (5, 5). Its order of
    // 10 puts it above the other two.
    GameObject* panel = MakeCanvas(10);
    panel->AddComponent<Image>();
    tree.Build(engine, viewport);
    hit = tree.HitTest({5, 5});
    EXPECT_TRUE(hit);
    EXPECT_EQ(hit.element->object, panel);
}

TEST_F(UiTest, WorldSpaceCanvasesAreLaidOutApartAndNeverTapped) {
    GameObject* tower = scene->CreateObject("tower");
    tower->GetTransform()->SetPosition({2, 3, 4});
    GameObject* label = scene->CreateObject("label", tower->GetTransform());
    auto* canvas = label->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    label->AddComponent<RectTransform>()->sizeDelta = {200, 100};
    label->AddComponent<Image>();
    tree.Build(engine, viewport);
    EXPECT_TRUE(tree.ScreenElements().empty());
    ASSERT_EQ(tree.WorldElements().size(), 1u);
    // The point (100, 50) is the middle of this canvas in its own units, yet a screen tap there
    // must not find it.
    EXPECT_FALSE(tree.HitTest({100, 50}));
    // The canvas rect is centred on its object, 0.01 world units per canvas unit.
    const glm::vec4 centre = UiTree::WorldCanvasMatrix(*canvas) * glm::vec4(100, 50, 0, 1);
    EXPECT_NEAR(glm::distance(glm::vec3(centre), glm::vec3(2, 3, 4)), 0.0f, 1e-5f);
    const glm::vec4 corner = UiTree::WorldCanvasMatrix(*canvas) * glm::vec4(200, 100, 0, 1);
    // The corner is 100 canvas units right of the centre, which is 1 world unit: 2 + 1 = 3.
    EXPECT_NEAR(corner.x, 3.0f, 1e-5f);
}

TEST_F(UiTest, InactiveAndDisabledElementsAreNotLaidOutOrHit) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* e = MakeElement(canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* image = e->AddComponent<Image>();
    tree.Build(engine, viewport);
    EXPECT_TRUE(tree.HitTest({540, 960}));
    // Disabling the graphic takes away what the tap would hit, while the object stays active.
    // Deactivating the object further down removes it from the tree altogether.
    image->SetEnabled(false);
    tree.Build(engine, viewport);
    EXPECT_FALSE(tree.HitTest({540, 960}));
    image->SetEnabled(true);
    e->SetActive(false);
    tree.Build(engine, viewport);
    EXPECT_EQ(tree.Find(e), nullptr);
}

TEST_F(UiTest, ButtonsAndSliders) {
    auto* button = scene->CreateObject("b")->AddComponent<Button>();
    std::vector<int> calls;
    button->AddListener([&] { calls.push_back(1); });
    button->AddListener([&] { calls.push_back(2); });
    EXPECT_TRUE(button->Press());
    button->RemoveAllListeners();
    button->AddListener([&] { calls.push_back(3); });
    button->interactable = false;
    // Press respects interactable and calls no listener here. Invoke ignores it, so the 3 in the
    // list comes from Invoke alone.
    EXPECT_FALSE(button->Press());
    button->Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    auto* slider = scene->CreateObject("s")->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
    // Neither the new range nor SetValueWithoutNotify shows up in the recorded events.
    slider->SetRange(-80.0f, 0.0f);
    slider->SetValue(-20.0f);
    slider->SetValue(-20.0f);  // no change, no event
    // The event carries the clamped value, so 0 is recorded and not 5.
    slider->SetValue(5.0f);    // clamped
    slider->SetValueWithoutNotify(-40.0f);
    EXPECT_EQ(seen, (std::vector<float>{-20.0f, 0.0f}));
    // −40 is half-way through a range from −80 to 0: 40 / 80.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
}

TEST_F(UiTest, ImageFillIsClamped) {
    auto* image = scene->CreateObject("i")->AddComponent<Image>();
    // Values outside 0 to 1 are stored as the nearer end, so the getter does not return what was
    // passed in.
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-1.0f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

// Adds a camera above and behind the origin, tilted down towards (0, 0, 5). That point lies on the
// view axis, which the first test relies on.
struct CameraTest : UiTest {
    Camera* camera = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        GameObject* o = scene->CreateObject("camera");
        o->SetTag("MainCamera");
        camera = o->AddComponent<Camera>();
        o->GetTransform()->SetPosition({0, 10, -10});
        o->GetTransform()->LookAt({0, 0, 5});
    }
};

TEST_F(CameraTest, WorldToScreenPointGivesDepthAndCentre) {
    const glm::vec3 target{0, 0, 5};
    const glm::vec3 s = camera->WorldToScreenPoint(target);
    EXPECT_NEAR(s.x, 540.0f, 1e-2f);
    EXPECT_NEAR(s.y, 960.0f, 1e-2f);
    // Depth equals the straight distance only because the target is on the view axis: √(10² +
    // 15²), about 18.03.
    EXPECT_NEAR(s.z, glm::length(target - glm::vec3(0, 10, -10)), 1e-3f);
    // Right in the world is right on screen; up is up.
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 5}).x, 540.0f);
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 5}).y, 960.0f);
    // From the camera this point lies 10 up and 20 back, against a view that goes forward and
    // down, so its depth is negative.
    EXPECT_LT(camera->WorldToScreenPoint({0, 20, -30}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ScreenPointToRayPassesThroughTheProjectedPoint) {
    for (const glm::vec3 p : {glm::vec3(3, 0, 8), glm::vec3(-4, 1, 20), glm::vec3(0, 0, 0)}) {
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        const Ray ray = camera->ScreenPointToRay({s.x, s.y});
        const glm::vec3 toP = p - ray.origin;
        // The dot product is the distance along the ray to the spot nearest the point, which holds
        // for a direction of unit length. Taking that part away leaves the gap between point and
        // ray, which should be almost nothing.
        const float along = glm::dot(toP, ray.direction);
        // A positive value puts the point ahead of the ray's origin; a ray facing the wrong way
        // would still pass the gap check.
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(glm::length(toP - along * ray.direction), 1e-3f);
    }
    EXPECT_EQ(Camera::Main(*scene), camera);
}

}  // namespace
}  // namespace ps::test
