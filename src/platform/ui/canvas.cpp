/*
 * Fits the reference area into the window; both mapping directions use the same scale and offset,
 * so one undoes the other while the scale is nonzero.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

namespace ps {

float CanvasViewport::Scale() const {
    if (reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    // The smaller ratio fits both axes: a 1080x1080 window over 1080x1920 gives 0.5625, leaving
    // bars of 236.25 pixels left and right.
    return std::min(windowSize.x / reference.x, windowSize.y / reference.y);
}

glm::vec2 CanvasViewport::Offset() const {
    return (windowSize - reference * Scale()) * 0.5f;
}

glm::vec2 CanvasViewport::CanvasToWindow(const glm::vec2& canvas) const {
    const float s = Scale();
    const glm::vec2 o = Offset();
    return {o.x + canvas.x * s, windowSize.y - (o.y + canvas.y * s)};
}

glm::vec2 CanvasViewport::WindowToCanvas(const glm::vec2& window) const {
    const float s = Scale();
    const glm::vec2 o = Offset();
    return {(window.x - o.x) / s, (windowSize.y - window.y - o.y) / s};
}

bool CanvasViewport::ContainsWindowPoint(const glm::vec2& window) const {
    const glm::vec2 c = WindowToCanvas(window);
    return c.x >= 0.0f && c.y >= 0.0f && c.x <= reference.x && c.y <= reference.y;
}

}  // namespace ps
