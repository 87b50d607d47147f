/*
 * Limits scrolling to the overflow: content 1500 high in a 1000 view stops at 500, shorter content
 * at 0.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

namespace ps {

void ScrollRect::SetOffset(float offset, float viewHeight, float contentHeight) {
    if (!content) return;
    const float overflow = std::max(0.0f, contentHeight - viewHeight);
    content->anchoredPosition.y = std::clamp(offset, 0.0f, overflow);
}

}  // namespace ps
