// Layout groups. A horizontal layout row and its children's claims on width: the row places its
// active children left to right inside its padding: a child is as wide as its own rect, or as its
// LayoutElement's preferred width when that element is enabled and claims more; any width left
// over is shared equally when childForceExpandWidth is set. Children are centred vertically.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class LayoutElement : public Component {
    PS_COMPONENT(LayoutElement)

    template <class V>
    void Fields(V& v) {
        v("preferredWidth", preferredWidth);
    }

    // Negative: no claim.
    float preferredWidth = -1.0f;

    float PreferredWidth() const { return preferredWidth; }
    void SetPreferredWidth(float w) { preferredWidth = w; }
};

class HorizontalLayoutGroup : public Component {
    PS_COMPONENT(HorizontalLayoutGroup)

    template <class V>
    void Fields(V& v) {
        v("padding", padding);
        v("spacing", spacing);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childControlHeight", childControlHeight);
    }

    // Left, right, top, bottom, in canvas units.
    glm::vec4 padding{0.0f};
    float spacing = 0.0f;
    bool childForceExpandWidth = false;
    // Children take the row's full height (inside the padding) instead of their own.
    bool childControlHeight = false;
};

// A grid: active children fill cells of cellSize left to right, then row by row from the top,
// `columns` to a row, inside the padding. With fitHeight the group's own rect grows or shrinks
// to hold every row, its top edge kept where its rect puts it (for the content of a scroll view).
class GridLayoutGroup : public Component {
    PS_COMPONENT(GridLayoutGroup)

    template <class V>
    void Fields(V& v) {
        v("padding", padding);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("columns", columns);
        v("fitHeight", fitHeight);
    }

    // Left, right, top, bottom, in canvas units.
    glm::vec4 padding{0.0f};
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    int columns = 1;
    bool fitHeight = false;

    // The height that holds `count` children.
    float HeightFor(int count) const;
};

}  // namespace ps
