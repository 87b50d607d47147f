#include "platform/render/ui_tree_painter.h"

#include <algorithm>

#include "platform/ui/camera.h"
#include "platform/ui/graphic.h"

namespace ps {

namespace {

// The tree's canvas frame has its origin at the bottom left; the draw list's at the top left.
UiRect FromBounds(const glm::vec4& b) {
    // b is x, y, width, height with y at the lower edge. An element at y = 100 and 50 high has its
    // top at 1920 - 100 - 50 = 1770 in the draw list.
    return {b.x, kCanvasHeight - b.y - b.w, b.z, b.w};
}

TextAlign Horizontal(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Left:
        case TextAlignment::BottomLeft:
            return TextAlign::Left;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            return TextAlign::Right;
        // Top, Bottom and whatever else names no side are centred across.
        default:
            return TextAlign::Center;
    }
}

TextVAlign Vertical(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Top:
        case TextAlignment::TopRight:
            return TextVAlign::Top;
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
            return TextVAlign::Bottom;
        default:
            return TextVAlign::Middle;
    }
}

// The element's clip in the draw list's frame (y down).
glm::vec4 ClipOf(const UiElement& e) {
    if (!e.IsClipped()) return kNoClip;
    // Flipping swaps the two y edges: a clip from 200 to 500 upwards becomes 1420 to 1720
    // downwards, which keeps the smaller value first.
    return {e.clip.x, kCanvasHeight - e.clip.w, e.clip.z, kCanvasHeight - e.clip.y};
}

}  // namespace

void UiTreePainter::PaintElement(const UiElement& e, const UiRect& rect, UiDrawList& list) const {
    if (e.IsClipped()) {
        const glm::vec4 visible = e.VisibleBounds();
        if (visible.z <= 0.0f || visible.w <= 0.0f) return;  // scrolled out of view
    }
    if (const Image* image = e.image) {
        UiSpriteCommand c;
        c.clip = ClipOf(e);
        c.sprite = image->sprite.empty() ? SpriteAtlas::kWhite : _sprites.Find(image->sprite);
        if (c.sprite < 0) c.sprite = SpriteAtlas::kWhite;  // an unknown id still shows its rect
        c.rect = rect;
        c.source = e.object;
        c.color = e.EffectiveColor(image->color);
        if (image->fillMethod == FillMethod::Horizontal) {
            c.method = SpriteFill::Horizontal;
            c.fill = image->fillAmount;
            if (image->fillOrigin == FillOrigin::Right) {
                c.rect.x += c.rect.w * (1.0f - std::clamp(c.fill, 0.0f, 1.0f));
            }
        } else if (image->fillMethod == FillMethod::Radial360) {
            c.method = SpriteFill::Radial360;
            c.fill = image->fillAmount;
        }
        list.Sprite(c);
    }
    if (const Text* text = e.text) {
        UiTextCommand c;
        c.clip = ClipOf(e);
        c.text = text->text;
        c.rect = rect;
        c.source = e.object;
        // The text grows and shrinks with its element (a card's punch, a label seen from afar).
        const float wide = e.size.x > 0.0f ? rect.w / e.size.x : 1.0f;
        const float tall = e.size.y > 0.0f ? rect.h / e.size.y : 1.0f;
        c.size = text->fontSize * std::min(wide, tall);
        c.color = e.EffectiveColor(text->color);
        c.align = Horizontal(text->alignment);
        c.valign = Vertical(text->alignment);
        c.fit = text->bestFit;
        if (text->outlineWidth > 0.0f) c.outlineColor = e.EffectiveColor(text->outlineColor);
        list.Text(std::move(c));
    }
}

// Build has to come first, because both element lists below are read from the tree it lays out.
// Without an active scene or main camera the world-space elements are left out, and the screen
// elements are still drawn.
void UiTreePainter::Paint(UiDrawList& list) {
    // The draw list is always the whole 1080 x 1920 canvas; the window's letterbox maps it.
    _tree.Build(_engine, CanvasViewport{{kCanvasWidth, kCanvasHeight}});
    const Scene* scene = _engine.Scenes().ActiveScene();
    const Camera* camera = scene ? Camera::Main(*scene) : nullptr;
    if (camera) {
        for (const UiElement& e : _tree.WorldElements()) {
            // Where the camera sees the quad's corners; labels face the camera, so its bounds do.
            const glm::mat4 toWorld = UiTree::WorldCanvasMatrix(*e.rootCanvas);
            // Starts inverted, so the first corner sets both ends; the result is the upright box
            // around the projected quad.
            glm::vec2 lo(1e30f), hi(-1e30f);
            bool behind = false;
            for (const glm::vec2& corner : e.canvasQuad) {
                const glm::vec3 s =
                    camera->WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(corner, 0.0f, 1.0f)));
                // One corner at or behind the camera drops the whole element, since projecting
                // such a point gives no usable screen position.
                behind = behind || s.z <= 0.0f;
                lo = glm::min(lo, glm::vec2(s));
                hi = glm::max(hi, glm::vec2(s));
            }
            if (!behind) PaintElement(e, FromBounds({lo, hi - lo}), list);
        }
    }
    for (const UiElement& e : _tree.ScreenElements()) {
        PaintElement(e, FromBounds(e.CanvasBounds()), list);
    }
}

}  // namespace ps
