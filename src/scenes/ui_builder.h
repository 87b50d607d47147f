// Helpers for the scene builders: UI elements made in one call, placed by a UiPlace (anchor point,
// offset and size) on the 1080×1920 canvas. The rects themselves live in each scene's layout
// header, so a builder reads as a list of named elements.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "content/palette.h"
#include "platform/core/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps {

// Anchor points, as fractions of the parent rect (y up). Inline, so the layout headers and the
// builders name them short (`kTop`) without a using-directive in a header; `anchor::kTop` reads
// the same.
inline namespace anchor {
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};
}  // namespace anchor

// Where an element sits: its centre `offset` away from `anchor`, `size` canvas units large.
struct UiPlace {
    glm::vec2 anchor;
    glm::vec2 offset;
    glm::vec2 size;
};

// A label's text size and rect.
struct UiLabel {
    float fontSize;
    UiPlace rect;
    bool fit = false;  // shrink text wider than the rect
};

// A window over everything: its canvas, and the card in the middle of the shade.
struct UiModal {
    GameObject* screen;
    Image* card;
};

class UiBuilder {
public:
    explicit UiBuilder(Scene& scene) : _scene(scene) {}

    Scene& GetScene() { return _scene; }

    // A screen-space canvas covering the whole reference resolution.
    GameObject* Canvas(const std::string& name, int sortingOrder);
    GameObject* Element(Transform* parent, const std::string& name, const UiPlace& rect);
    // An element filling its parent.
    GameObject* Fill(Transform* parent, const std::string& name);
    Image* Panel(Transform* parent, const std::string& name, const UiPlace& rect,
                 const glm::vec4& color);
    Text* Label(Transform* parent, const std::string& name, const std::string& text,
                const UiLabel& label);
    // A bar that fills from the left, on a darker track.
    Image* Bar(Transform* parent, const std::string& name, const UiPlace& rect,
               const glm::vec4& color);
    Button* TextButton(Transform* parent, const std::string& name, const std::string& text,
                       const UiPlace& rect, const glm::vec4& color);
    // A canvas `name` at `sortingOrder` with a shade over the whole screen (`parts` + "Shade")
    // and a panel (`parts` + "Card") at `card` over it.
    UiModal Modal(const std::string& name, int sortingOrder, const std::string& parts,
                  const UiPlace& card);

private:
    Scene& _scene;
};

}  // namespace ps
