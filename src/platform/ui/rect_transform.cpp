#include "platform/ui/rect_transform.h"

namespace ps {

glm::vec4 RectTransform::RectInParent(const glm::vec2& parentSize) const {
    const glm::vec2 spreadMin = anchorMin * parentSize;
    const glm::vec2 spreadMax = anchorMax * parentSize;
    const glm::vec2 size = spreadMax - spreadMin + sizeDelta;
    // The pivot sits at the anchors' point blended by the pivot, moved by the anchored position.
    const glm::vec2 anchorPoint = spreadMin + (spreadMax - spreadMin) * pivot;
    const glm::vec2 pivotAt = anchorPoint + anchoredPosition;
    const glm::vec2 corner = pivotAt - size * pivot;
    return {corner.x, corner.y, size.x, size.y};
}

}  // namespace ps
