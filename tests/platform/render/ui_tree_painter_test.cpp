/*
 * Builds a small UI tree in a real scene, lets the painter walk it and checks the commands in the
 * resulting draw list. Elements are placed by their bottom-left corners, so the expected rects can
 * be worked out by hand. The same painter then paints again with the panel switched off.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/ui_tree_painter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace ps {
namespace {

class UiTreePainterTest : public ::testing::Test, public test::OneSceneEngine {
protected:
    // A null parent makes a root object. With equal anchors the parent's size adds nothing, so
    // sizeDelta is the element's whole size.
    GameObject* Element(GameObject* parent, glm::vec2 position, glm::vec2 size) {
        GameObject* o = engine.Scenes().ActiveScene()->CreateObject(
            "E", parent ? parent->GetTransform() : nullptr);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};  // bottom-left corner
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return o;
    }
    SpriteAtlas sprites;
};

// The tree's frame runs up from the bottom; the draw list's down from the top.
TEST_F(UiTreePainterTest, ImagesAndTextsArriveInTreeOrderWithGroupAlphaAndFlippedRects) {
    GameObject* canvas = Element(nullptr, {0, 0}, {1080, 1920});
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* panel = Element(canvas, {100, 200}, {400, 300});
    auto* image = panel->AddComponent<Image>();
    image->sprite = "Panel";
    image->color = {1, 0, 0, 1};
    GameObject* bar = Element(panel, {0, 0}, {200, 50});
    auto* fill = bar->AddComponent<Image>();
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.25f;
    auto* label = Element(panel, {0, 250}, {400, 50})->AddComponent<Text>();
    label->text = "57$";
    label->outlineWidth = 2.0f;

    UiTreePainter painter(engine, sprites);
    UiDrawList list;
    painter.Paint(list);
    ASSERT_EQ(list.Sprites().size(), 2u);
    ASSERT_EQ(list.Texts().size(), 1u);
    const UiSpriteCommand& p = list.Sprites()[0];
    EXPECT_EQ(p.sprite, SpriteAtlas::kPanel);
    EXPECT_FLOAT_EQ(p.rect.x, 100.0f);
    // The panel's top edge is 200 + 300 = 500 above the bottom, hence 1920 - 500 = 1420 from the
    // top.
    EXPECT_FLOAT_EQ(p.rect.y, 1920.0f - 500.0f);
    EXPECT_FLOAT_EQ(p.rect.h, 300.0f);
    // The panel's own alpha of 1 times the canvas group's 0.5.
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    EXPECT_EQ(list.Sprites()[1].method, SpriteFill::Horizontal);
    EXPECT_FLOAT_EQ(list.Sprites()[1].fill, 0.25f);
    // The bar names no sprite, which selects the plain white one.
    EXPECT_EQ(list.Sprites()[1].sprite, SpriteAtlas::kWhite);
    EXPECT_EQ(list.Texts()[0].text, "57$");
    EXPECT_FLOAT_EQ(list.Texts()[0].outlineColor.a, 0.5f);
    // The label's top is 200 + 250 + 50 = 500 above the bottom, level with the panel's.
    EXPECT_FLOAT_EQ(list.Texts()[0].rect.y, 1920.0f - 500.0f);
    // Draw order: the panel, then its children.
    ASSERT_EQ(list.Order().size(), 3u);
    EXPECT_FALSE(list.Order()[0].text);

    // The bar and the label are still active themselves; they vanish because their parent is
    // inactive.
    panel->SetActive(false);
    UiDrawList hidden;
    painter.Paint(hidden);
    EXPECT_TRUE(hidden.Empty());
}

}  // namespace
}  // namespace ps
