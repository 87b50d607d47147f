/*
 * Opens an SDL window with an OpenGL context and converts between its coordinates and the UI
 * canvas. Three units are in play: window points, drawable pixels and canvas units. Letterbox fits
 * a centred 9:16 view into the drawable, and both conversions use it with the current sizes, so
 * they follow a resize without any stored state.
 */
#include "platform/render/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/ui_draw_list.h"

namespace ps {

// A 1920 × 1080 drawable gives a view 607 wide at x = 656, with bars at the sides. At 1080 × 2400
// the width would be 1350, so it is cut to 1080 and the height becomes 1920, starting at y = 240.
PixelRect Letterbox(int drawableWidth, int drawableHeight) {
    PixelRect r;
    if (drawableWidth <= 0 || drawableHeight <= 0) return r;
    // 9:16: the height decides unless the drawable is narrower than that.
    r.h = drawableHeight;
    r.w = drawableHeight * 9 / 16;
    if (r.w > drawableWidth) {
        r.w = drawableWidth;
        r.h = std::min(drawableHeight, drawableWidth * 16 / 9);
    }
    r.x = (drawableWidth - r.w) / 2;
    r.y = (drawableHeight - r.h) / 2;
    return r;
}

// The attributes must be set before the window and context are created, as SDL reads them then. On
// failure it returns null with `error` set, and the destructor releases whatever had been made.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The browser offers OpenGL ES 3.0 (WebGL 2) and refuses a core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    std::unique_ptr<Window> w(new Window());
    w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->_window) {
        // Smooth edges are a nicety: try again without multisampling.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    }
    if (!w->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        error = std::string("cannot make an ") + kGlContextName + " context: " + SDL_GetError();
        return nullptr;
    }
    // Needs the context, which SDL makes current on creation. The flag records whether the driver
    // accepted the interval, not just that it was asked for.
    w->_vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

// The context goes before the window it was made for, and either may be absent when Open failed
// partway.
Window::~Window() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

PixelRect Window::GameView() const {
    const glm::ivec2 size = DrawableSize();
    return Letterbox(size.x, size.y);
}

// Window points and drawable pixels differ by the high-DPI scale.
static glm::vec2 PixelsPerPoint(SDL_Window* window, glm::ivec2 drawable) {
    // A 540 point wide window with 1080 pixels gives 2. A size of 0 falls back to 1, which avoids
    // dividing by it.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {w > 0 ? static_cast<float>(drawable.x) / w : 1.0f,
            h > 0 ? static_cast<float>(drawable.y) / h : 1.0f};
}

glm::vec2 Window::WindowToCanvas(glm::vec2 point) const {
    const glm::ivec2 drawable = DrawableSize();
    const PixelRect view = Letterbox(drawable.x, drawable.y);
    const glm::vec2 px = point * PixelsPerPoint(_window, drawable);
    // With no view there is nothing to map to; this point lies outside the canvas.
    if (view.w <= 0 || view.h <= 0) return {-1.0f, -1.0f};
    // Not clamped, so a point over the bars lands outside the canvas: with a view starting at y =
    // 240 and 1920 high, pixel row 0 becomes -240.
    return {(px.x - view.x) / view.w * kCanvasWidth, (px.y - view.y) / view.h * kCanvasHeight};
}

// The inverse of WindowToCanvas: canvas to pixels inside the view, then back to window points.
glm::vec2 Window::CanvasToWindow(glm::vec2 canvas) const {
    const glm::ivec2 drawable = DrawableSize();
    const PixelRect view = Letterbox(drawable.x, drawable.y);
    const glm::vec2 px(view.x + canvas.x / kCanvasWidth * view.w,
                       view.y + canvas.y / kCanvasHeight * view.h);
    return px / PixelsPerPoint(_window, drawable);
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace ps
