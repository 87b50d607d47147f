/*
 * Derives a frame's statistics from a filled RenderList without drawing anything.
 */
#include "platform/render/renderer.h"

namespace ps {

FrameStats CountDrawCalls(const RenderList& list) {
    FrameStats s;
    s.meshInstances = static_cast<int>(list.instances.size());
    s.batches = static_cast<int>(list.batches.size());
    s.shadows = static_cast<int>(list.shadows.size());
    s.particles = static_cast<int>(list.particles.size());
    // Each condition adds 0 or 1: 3 batches with shadows and UI but no particles give 5.
    s.drawCalls = s.batches + (s.shadows > 0) + (s.particles > 0) + !list.ui.Empty();
    return s;
}

}  // namespace ps
