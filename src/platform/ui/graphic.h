// Drawable UI elements: Image (a sprite named by string id, tinted, optionally filled) and Text
// (a label). The renderer reads these fields; the layout pass (ui_tree.h) gives their rects.
// A graphic with raycastTarget set blocks taps over its rect (see ui_tree.h for routing).
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    const glm::vec4& Color() const { return color; }
    void SetColor(const glm::vec4& c) { color = c; }
    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

protected:
    template <class V>
    void GraphicFields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

enum class FillMethod { None = 0, Horizontal = 1, Radial360 = 2 };
// Horizontal: Left fills from the left edge. Radial360: the fill sweeps clockwise from the top.
enum class FillOrigin { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class Image : public Graphic {
    PS_COMPONENT(Image)

    template <class V>
    void Fields(V& v) {
        GraphicFields(v);
        v("sprite", sprite);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillAmount", fillAmount);
        v("clockwise", clockwise);
    }

    // The sprite's id in the atlas; empty draws a plain tinted rectangle.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1.0f;
    bool clockwise = true;

    const std::string& Sprite() const { return sprite; }
    // Copies into the image's own buffer, as Text::SetText does.
    void SetSprite(const std::string& id) { sprite = id; }
    void SetSprite(std::string&& id) { sprite = std::move(id); }
    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
};

enum class TextAlignment {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

class Text : public Graphic {
    PS_COMPONENT(Text)

    Text() { raycastTarget = false; }

    template <class V>
    void Fields(V& v) {
        GraphicFields(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
        v("bestFit", bestFit);
    }

    std::string text;
    // Line height in canvas units.
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::Center;
    // A dark outline keeps labels readable on light ground; width 0 draws none.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;
    // A line wider than the rect is drawn smaller until it fits, for names that vary in length.
    bool bestFit = false;

    const std::string& GetText() const { return text; }
    // A copy goes into the label's own buffer, so a label that takes turns between a few texts
    // stops allocating once it has held the longest.
    void SetText(const std::string& t) { text = t; }
    void SetText(std::string&& t) { text = std::move(t); }
    float FontSize() const { return fontSize; }
    void SetFontSize(float size) { fontSize = size; }
};

}  // namespace ps
