// The maximised state an X window manager gives a window that it found
// larger than the work area with its frame as it mapped it (kwin does so
// vertically), taken back once the window has been made to fit: the window
// manager would otherwise keep the window maximised at its smaller size.
#pragma once

#include <SDL.h>

namespace platform {

// Asks the window manager to take the maximised state off `window` (an
// X11 window; nothing elsewhere). SDL cannot, as it only knows a window
// maximised both ways.
void x11_drop_maximised(SDL_Window* window);

}  // namespace platform
