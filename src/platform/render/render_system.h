// RenderSystem: the engine's drawing service. Owns the shared meshes, the sprite atlas and the
// renderer (GL in a window, null headless), and draws a frame when the runner asks, after a
// tick. UI painters add the 2-D layer; the UI tree is one, debug overlays may be others.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh.h"
#include "platform/render/render_list.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_atlas.h"

namespace ps {

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // Painters with a lower order paint first (further back).
    virtual int PaintOrder() const { return 0; }
    virtual void Paint(UiDrawList& list) = 0;
};

class RenderSystem final : public EngineSystem {
public:
    // Starts with the null renderer; the windowed runner swaps in the GL one.
    RenderSystem();

    MeshCache& Meshes() { return _meshes; }
    const SpriteAtlas& Sprites() const { return _sprites; }
    Renderer& GetRenderer() { return *_renderer; }
    void SetRenderer(std::unique_ptr<Renderer> renderer) { _renderer = std::move(renderer); }

    void AddPainter(UiPainter* painter) { _painters.push_back(painter); }
    void RemovePainter(UiPainter* painter);

    // Collects the live scenes and draws them through the main camera of `cameraScene`.
    void Render(const Scene* cameraScene);
    // The sky behind the field.
    void SetClearColor(const glm::vec4& color) { _clearColor = color; }
    const RenderList& LastList() const { return _list; }
    const FrameStats& LastFrame() const { return _renderer->LastFrame(); }
    std::uint64_t FramesRendered() const { return _frames; }

private:
    MeshCache _meshes;
    SpriteAtlas _sprites;
    RenderList _list;
    std::unique_ptr<Renderer> _renderer;
    std::vector<UiPainter*> _painters;
    std::vector<UiPainter*> _paintOrder;
    std::uint64_t _frames = 0;
    glm::vec4 _clearColor{0.53f, 0.75f, 0.86f, 1.0f};
};

}  // namespace ps
