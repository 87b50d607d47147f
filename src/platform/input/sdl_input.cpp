#include "platform/input/sdl_input.h"

#include "platform/input/input_system.h"

namespace ps {

bool HandleSdlEvent(InputSystem& input, const SDL_Event& event) {
    const glm::vec2 window = input.Viewport().windowSize;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the finger events below handle them.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                return false;
            input.PushWindowEvent(
                event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.PushWindowEvent(PointerAction::Move, {static_cast<float>(event.motion.x),
                                                        static_cast<float>(event.motion.y)});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const PointerAction action = event.type == SDL_FINGERDOWN ? PointerAction::Down
                                         : event.type == SDL_FINGERUP ? PointerAction::Up
                                                                      : PointerAction::Move;
            input.PushWindowEvent(action, {event.tfinger.x * window.x, event.tfinger.y * window.y});
            return true;
        }
        case SDL_KEYDOWN:
            // Escape on a desktop, the back button on a phone.
            if (event.key.repeat ||
                (event.key.keysym.sym != SDLK_ESCAPE && event.key.keysym.sym != SDLK_AC_BACK))
                return false;
            input.PushBack();
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
            {
                CanvasViewport viewport = input.Viewport();
                viewport.windowSize = {static_cast<float>(event.window.data1),
                                       static_cast<float>(event.window.data2)};
                input.SetViewport(viewport);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace ps
