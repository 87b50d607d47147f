// The window back end of input: SDL mouse and touch events to pointer events. The mouse's left
// button is the primary pointer; so is the first finger down (the game is single-touch: a second
// finger is ignored until the first lifts, so it can never make the pointer jump).
#pragma once

#include <SDL.h>

#include <optional>

namespace ps {

class InputSystem;

class SdlInput {
public:
    // Returns whether the event was a pointer or window-size event that input used.
    bool Handle(InputSystem& input, const SDL_Event& event);

private:
    bool HandleFinger(InputSystem& input, const SDL_TouchFingerEvent& finger, Uint32 type);

    std::optional<SDL_FingerID> _finger;  // the finger that holds the pointer
};

}  // namespace ps
