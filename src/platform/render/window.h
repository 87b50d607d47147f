// Window: the SDL2 window with its OpenGL 3.3 core context. Portrait 540 × 960 by default,
// resizable, high-DPI aware, vsync on where the driver allows; the game view is letterboxed to
// 9:16 inside whatever size the window takes. SDL's video subsystem must be up already.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/gl/gl_renderer.h"

struct SDL_Window;

namespace ps {

// The context the window asks for, as the log names it.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlContextName = "WebGL 2 (OpenGL ES 3.0)";
#else
inline constexpr const char* kGlContextName = "OpenGL 3.3 core";
#endif

// The largest 9:16 rectangle centred in a drawable of this size.
PixelRect Letterbox(int drawableWidth, int drawableHeight);

struct WindowOptions {
    std::string title = "Pantry Siege";
    int width = 540;
    int height = 960;
    bool vsync = true;
};

class Window {
public:
    // Null with `error` set when no window or no GL 3.3 core context can be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return _window; }
    // Drawable size in pixels (larger than the window's size on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    PixelRect GameView() const;
    // A point in window coordinates (as mouse events give them) on the 1080 × 1920 canvas;
    // points in the letterbox bars land outside 0..1080 × 0..1920.
    glm::vec2 WindowToCanvas(glm::vec2 point) const;
    // The inverse: where a canvas point is in window coordinates.
    glm::vec2 CanvasToWindow(glm::vec2 canvas) const;
    bool VsyncOn() const { return _vsync; }
    void Swap();

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _vsync = false;
};

}  // namespace ps
