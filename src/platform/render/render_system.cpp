#include "platform/render/render_system.h"

#include <algorithm>

namespace ps {

RenderSystem::RenderSystem() : _renderer(std::make_unique<NullRenderer>()) {}

void RenderSystem::RemovePainter(UiPainter* painter) {
    _painters.erase(std::remove(_painters.begin(), _painters.end(), painter), _painters.end());
}

void RenderSystem::Render(const Scene* cameraScene) {
    _list.Clear();
    _list.clearColor = _clearColor;
    _list.CollectScene(cameraScene);
    _paintOrder = _painters;
    std::stable_sort(_paintOrder.begin(), _paintOrder.end(),
                     [](UiPainter* a, UiPainter* b) { return a->PaintOrder() < b->PaintOrder(); });
    for (UiPainter* p : _paintOrder)
        p->Paint(_list.ui);
    _renderer->Render(_list);
    ++_frames;
}

}  // namespace ps
