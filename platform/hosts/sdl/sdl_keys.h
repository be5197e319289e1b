// The window's keys: SDL's key codes onto the core's Key vocabulary, and the
// keys the window keeps for itself.
#pragma once

#include <SDL.h>

#include "platform/devices/key_press.h"

namespace platform {

// The key pressed, with the modifier mask the BIOS sees (Caps Lock turns a
// letter's shift around). False for keys the BIOS stores nothing for.
bool sdl_key(const SDL_Keysym& k, Key& key, unsigned& mods);

// Alt+Enter and F11 toggle full screen; the program never sees them.
bool is_fullscreen_toggle(const SDL_Keysym& k);

// SDL button number to driver button: left 0, right 1, middle 2; -1 others.
int driver_button(Uint8 sdl_button);

}  // namespace platform
