/*
 * Translates SDL events into calls on the InputSystem. Left-button and finger events become
 * pointer events in window pixels, Escape or the back key a back press, and a size change an
 * updated viewport, which the mapping of later events uses. Handle picks the case by event type
 * and leaves touches to HandleFinger, which lets one finger at a time hold the pointer. Pointer
 * and back events only take effect in the next input phase.
 */
#include "platform/input/sdl_input.h"

#include "platform/input/input_system.h"

namespace ps {

bool SdlInput::Handle(InputSystem& input, const SDL_Event& event) {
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
        case SDL_FINGERMOTION:
            return HandleFinger(input, event.tfinger, event.type);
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
                // Copied with one field changed, so the viewport's other settings survive the
                // resize.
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

bool SdlInput::HandleFinger(InputSystem& input, const SDL_TouchFingerEvent& finger, Uint32 type) {
    if (type == SDL_FINGERDOWN) {
        if (_finger) return false;
        // This finger holds the pointer until its own lift resets _finger.
        _finger = finger.fingerId;
    } else if (_finger != finger.fingerId) {
        // An empty _finger differs from every id, so motion or a lift with no finger held is
        // ignored too.
        return false;
    }
    const PointerAction action = type == SDL_FINGERDOWN ? PointerAction::Down
                                 : type == SDL_FINGERUP ? PointerAction::Up
                                                        : PointerAction::Move;
    if (type == SDL_FINGERUP) _finger.reset();
    // SDL gives finger positions as fractions of the window: (0.5, 0.25) in an 800 by 1200 window
    // is pixel (400, 300).
    const glm::vec2 window = input.Viewport().windowSize;
    input.PushWindowEvent(action, {finger.x * window.x, finger.y * window.y});
    return true;
}

}  // namespace ps
