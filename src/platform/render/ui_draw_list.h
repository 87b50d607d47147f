// UiDrawList: the 2-D layer of a frame, in canvas units (1080 × 1920, origin at the top left,
// y down), listed back to front. The UI tree fills it; the renderer turns it into triangles.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/sprite_atlas.h"

namespace ps {

class GameObject;

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    glm::vec2 Center() const { return {x + 0.5f * w, y + 0.5f * h}; }
};

enum class SpriteFill { Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// Where a command may show (x0, y0, x1, y1, canvas units, y down): a scroll view's clip.
inline constexpr glm::vec4 kNoClip{-1e30f, -1e30f, 1e30f, 1e30f};

struct UiSpriteCommand {
    SpriteId sprite = SpriteAtlas::kWhite;
    UiRect rect;
    glm::vec4 color{1.0f};
    float fill = 1.0f;  // 0..1, from the left / the bottom / clockwise from the top
    SpriteFill method = SpriteFill::Horizontal;
    glm::vec4 clip = kNoClip;
    const GameObject* source = nullptr;  // the UI element it draws, if any (the UI dump reads it)
};

struct UiTextCommand {
    std::string text;  // UTF-8; '\n' breaks lines
    UiRect rect;       // y down: lines sit at its top, middle or bottom
    float size = 48.0f;
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0 = no outline
    TextVAlign valign = TextVAlign::Middle;
    glm::vec4 clip = kNoClip;
    bool fit = false;  // shrink so the widest line fits the rect's width
    const GameObject* source = nullptr;
};

class UiDrawList {
public:
    void Clear() {
        _order.clear();
        _sprites.clear();
        _texts.clear();
    }
    void Sprite(const UiSpriteCommand& c) {
        _order.push_back({false, _sprites.size()});
        _sprites.push_back(c);
    }
    void Text(UiTextCommand c) {
        _order.push_back({true, _texts.size()});
        _texts.push_back(std::move(c));
    }
    bool Empty() const { return _order.empty(); }

    struct Entry {
        bool text;
        std::size_t index;
    };
    const std::vector<Entry>& Order() const { return _order; }
    const UiSpriteCommand& SpriteAt(std::size_t i) const { return _sprites[i]; }
    const UiTextCommand& TextAt(std::size_t i) const { return _texts[i]; }
    const std::vector<UiSpriteCommand>& Sprites() const { return _sprites; }
    const std::vector<UiTextCommand>& Texts() const { return _texts; }

private:
    std::vector<Entry> _order;
    std::vector<UiSpriteCommand> _sprites;
    std::vector<UiTextCommand> _texts;
};

}  // namespace ps
