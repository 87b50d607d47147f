// UiTreePainter: draws the UI tree (canvases, images, texts) over the scene. It lays the tree
// out each frame, then turns every element into sprite and text commands in draw order; world-
// space canvases (labels over towers) are drawn where the main camera sees them.
#pragma once

#include "platform/render/render_system.h"
#include "platform/ui/ui_tree.h"

namespace ps {

class UiTreePainter final : public UiPainter {
public:
    UiTreePainter(Engine& engine, const SpriteAtlas& sprites)
        : _engine(engine), _sprites(sprites) {}
    // Above the painters that draw with order 0 (debug overlays draw higher still).
    int PaintOrder() const override { return 10; }
    void Paint(UiDrawList& list) override;

private:
    void PaintElement(const UiElement& e, const UiRect& rect, UiDrawList& list) const;

    Engine& _engine;
    const SpriteAtlas& _sprites;
    UiTree _tree;
};

}  // namespace ps
