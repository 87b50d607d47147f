// Renderer: draws a RenderList. The GL renderer draws into the window; the null renderer draws
// nothing and counts the calls the GL renderer would make, so headless runs and tests see the
// same figures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_list.h"

namespace ps {

struct FrameStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int batches = 0;
    int shadows = 0;
    int particles = 0;
    int uiTriangles = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(const RenderList& list) = 0;
    virtual const FrameStats& LastFrame() const = 0;
    // Writes the last frame drawn as a PNG of the game view; false with `error` set on failure.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
    // Draws the meshes of `list` off screen into a w × h RGBA image (rows top down, clear where
    // nothing was drawn); false when this renderer draws no pixels.
    virtual bool RenderToImage(const RenderList& /*list*/, int /*w*/, int /*h*/,
                               std::vector<std::uint8_t>& /*rgba*/) {
        return false;
    }
};

// The draw calls a frame of `list` takes: one per mesh batch, one for all shadows, one for all
// particles, one for the whole UI.
FrameStats CountDrawCalls(const RenderList& list);

class NullRenderer final : public Renderer {
public:
    void Render(const RenderList& list) override { _stats = CountDrawCalls(list); }
    const FrameStats& LastFrame() const override { return _stats; }
    bool SaveScreenshot(const std::string&, std::string& error) override {
        error = "screenshots need a window (the null renderer draws no pixels)";
        return false;
    }

private:
    FrameStats _stats;
};

}  // namespace ps
