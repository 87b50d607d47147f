// Canvas, CanvasGroup and the canvas-to-window mapping. A screen-space canvas is a drawing layer
// of the reference resolution (1080×1920 canvas units, origin bottom-left, y up) letterboxed into
// the window; its sorting order decides which layer is drawn last and tapped first. A Canvas on
// a child of another canvas opens a layer of its own with its own sorting order.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace ps {

enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 1 };

class Canvas : public Component {
    PS_COMPONENT(Canvas)

    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("referenceResolution", referenceResolution);
        v("worldUnitsPerCanvasUnit", worldUnitsPerCanvasUnit);
    }

    static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;
    // A root screen-space canvas covers exactly this many canvas units.
    glm::vec2 referenceResolution = kReferenceResolution;
    // World-space canvases (labels over towers) are drawn in the canvas object's local frame at
    // this scale; their rects are still given in canvas units.
    float worldUnitsPerCanvasUnit = 0.01f;

    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
};

// Alpha that multiplies into its whole subtree, and whether the subtree takes taps.
class CanvasGroup : public Component {
    PS_COMPONENT(CanvasGroup)

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }

    float alpha = 1.0f;
    // False: buttons and sliders below still block taps but do not act on them.
    bool interactable = true;
    // False: nothing below is hit at all; taps go through to whatever lies beneath.
    bool blocksRaycasts = true;

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

// Maps canvas units to window pixels: the reference area scaled uniformly to fit the window and
// centred (letterboxed). Window pixels have their origin top-left with y down.
struct CanvasViewport {
    glm::vec2 windowSize{540.0f, 960.0f};
    glm::vec2 reference = Canvas::kReferenceResolution;

    float Scale() const;
    // Window pixel of the canvas area's bottom-left corner's left edge and top edge.
    glm::vec2 Offset() const;
    glm::vec2 CanvasToWindow(const glm::vec2& canvas) const;
    glm::vec2 WindowToCanvas(const glm::vec2& window) const;
    // Whether a window pixel lies on the canvas area (not in the letterbox bars).
    bool ContainsWindowPoint(const glm::vec2& window) const;
};

}  // namespace ps
