// The window back end of input: SDL mouse and touch events to pointer events. The mouse's left
// button is the primary pointer; so is any finger (the game is single-touch).
#pragma once

#include <SDL.h>

namespace ps {

class InputSystem;

// Returns whether the event was a pointer or window-size event that input used.
bool HandleSdlEvent(InputSystem& input, const SDL_Event& event);

}  // namespace ps
