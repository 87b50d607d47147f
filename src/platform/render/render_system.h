// RenderSystem: the engine's drawing service. Owns the shared meshes, the sprite atlas and the
// renderer (GL in a window, null headless), and draws a frame when the runner asks, after a
// tick. UI painters add the 2-D layer; the UI tree is one, debug overlays may be others.
#pragma once

#include <memory>
#include <string>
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

// A view of a model for an icon drawn from it: where the camera stands and looks, the image's
// size, and the tint of the round stand-in used where the renderer draws no pixels.
struct ModelShot {
    glm::vec3 eye{0.0f, 2.0f, 6.0f};
    glm::vec3 target{0.0f, 1.0f, 0.0f};
    float fieldOfView = 30.0f;  // degrees
    int size = 128;
    glm::vec4 standIn{1.0f};
};

class RenderSystem final : public EngineSystem {
public:
    // Starts with the null renderer; the windowed runner swaps in the GL one.
    RenderSystem();

    MeshCache& Meshes() { return _meshes; }
    const SpriteAtlas& Sprites() const { return _sprites; }
    // Draws `model`'s tree (shown or not, a template's model too) into the sprite `name`; with the
    // null renderer the sprite is a disc in the shot's stand-in tint. -1 when the atlas is full.
    SpriteId RenderModelSprite(std::string name, const GameObject& model, const ModelShot& shot);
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
