// RectTransform: the rectangle of a UI element inside its parent's rectangle. Anchors are
// fractions of the parent rect; the pivot is a fraction of the element's own rect; the anchored
// position is the pivot's offset (canvas units) from the anchor reference point; size is the
// element's width and height beyond the anchors' spread (with both anchors equal it is simply
// the size). The object's Transform adds on top: its local position x/y is an extra offset,
// its local scale x/y scales about the pivot and its z rotation turns about the pivot, so
// punches, shakes and moves of an element's transform show on screen.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

class RectTransform : public Component {
    PS_COMPONENT(RectTransform)

    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    const glm::vec2& AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(const glm::vec2& p) { anchoredPosition = p; }
    const glm::vec2& SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(const glm::vec2& s) { sizeDelta = s; }

    // Both anchors at one point (fractions of the parent rect).
    void SetAnchors(const glm::vec2& point) { anchorMin = anchorMax = point; }
    // Anchors spread over the whole parent, no extra size: the element fills its parent.
    void Stretch() {
        anchorMin = {0.0f, 0.0f};
        anchorMax = {1.0f, 1.0f};
        sizeDelta = {0.0f, 0.0f};
        anchoredPosition = {0.0f, 0.0f};
    }

    // Rectangle in the parent's frame (origin at the parent rect's bottom-left), before the
    // Transform's offset, scale and rotation: (x, y) of the bottom-left corner and (w, h).
    glm::vec4 RectInParent(const glm::vec2& parentSize) const;
};

}  // namespace ps
