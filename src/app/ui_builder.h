// Helpers for the scene builders: UI elements made in one call, placed by anchor point and size
// on the 1080×1920 canvas.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ps {

namespace palette {
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.12f, 0.10f, 0.09f, 1.0f};
inline constexpr glm::vec4 kTeal{0.11f, 0.62f, 0.60f, 1.0f};
inline constexpr glm::vec4 kCoral{0.94f, 0.42f, 0.35f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr glm::vec4 kPanel{0.98f, 0.94f, 0.86f, 1.0f};
inline constexpr glm::vec4 kMuted{0.55f, 0.52f, 0.48f, 1.0f};
}  // namespace palette

class UiBuilder {
public:
    explicit UiBuilder(Scene& scene) : _scene(scene) {}

    // A screen-space canvas covering the whole reference resolution.
    GameObject* Canvas(const std::string& name, int sortingOrder);
    // An element anchored at `anchor` (fractions of the parent), its centre `offset` away.
    GameObject* Element(Transform* parent, const std::string& name, glm::vec2 anchor,
                        glm::vec2 offset, glm::vec2 size);
    // An element filling its parent.
    GameObject* Fill(Transform* parent, const std::string& name);
    Image* Panel(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 offset,
                 glm::vec2 size, const glm::vec4& color);
    Text* Label(Transform* parent, const std::string& name, const std::string& text, float fontSize,
                glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
    // A bar that fills from the left, on a darker track.
    Image* Bar(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 offset,
               glm::vec2 size, const glm::vec4& color);
    Button* TextButton(Transform* parent, const std::string& name, const std::string& text,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, const glm::vec4& color);

private:
    Scene& _scene;
};

}  // namespace ps
