// UiMesher: turns a UiDrawList into triangles: sliced and filled sprites from the sprite atlas,
// text from the font atlas. Kept apart from GL so the geometry can be tested without a window.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/font_atlas.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/ui_draw_list.h"

namespace ps {

struct UiVertex {
    glm::vec2 position;  // canvas units
    glm::vec2 uv;
    glm::vec4 color;
    float page;                // 0 = sprite atlas, 1 = font atlas
    glm::vec4 clip = kNoClip;  // fragments outside are not drawn
};

// The smallest text a label shrinks to: about 2.5 mm on a phone's 1920-unit-high screen.
inline constexpr float kMinTextSize = 28.0f;

// A label's text as drawn: its size and its lines ('\n' between them).
struct TextLayout {
    float size = 0.0f;
    std::string text;
};

// Fits a label into its rect: a `fit` label shrinks until its lines fit the rect, but not below
// kMinTextSize (nor its own size); text still wider than the rect then breaks at spaces into as
// many lines as the rect's height holds, and the last line that fits ends in "…" when some is
// left over. A rect of no width leaves the text as it is.
TextLayout LayOutText(const UiTextCommand& c, FontAtlas& font);

// Appends three vertices per triangle to `out`. Without a font, text is skipped.
void MeshUi(const UiDrawList& list, const SpriteAtlas& sprites, FontAtlas* font,
            std::vector<UiVertex>& out);
void MeshSprite(const UiSpriteCommand& c, const SpriteAtlas& sprites, std::vector<UiVertex>& out);
void MeshText(const UiTextCommand& c, FontAtlas& font, std::vector<UiVertex>& out);

}  // namespace ps
