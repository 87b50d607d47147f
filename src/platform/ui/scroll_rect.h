// Scroll views. A RectMask clips everything below it to its own rect: drawn only inside it,
// tapped only inside it. A ScrollRect moves its content up and down as a drag on it says; its
// content hangs from the view's top edge (anchors and pivot at the top), so a scroll offset of
// 0 shows the content's top and the offset is the anchored y. Input (platform/input) drags it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace ps {

class RectMask : public Component {
    PS_COMPONENT(RectMask)
};

class ScrollRect : public Component {
    PS_COMPONENT(ScrollRect)

    template <class V>
    void Fields(V& v) {
        v("content", content);
    }

    // A press that moves further than this (canvas units) is a drag, not a tap.
    static constexpr float kDragThreshold = 20.0f;

    Ref<RectTransform> content;

    float Offset() const { return content ? content->anchoredPosition.y : 0.0f; }
    // Sets the offset, kept between 0 (the top) and the content's overflow below the view.
    void SetOffset(float offset, float viewHeight, float contentHeight);
};

}  // namespace ps
