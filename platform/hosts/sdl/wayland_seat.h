// Whether the Wayland compositor SDL is about to open has a seat (a
// keyboard or a pointer to offer). SDL 2.26.5's Wayland driver crashes in
// SDL_Init under a compositor without one (weston's headless backend), so
// the window host asks first and takes its failure path instead.
#pragma once

#include <string>

namespace platform {

// True when SDL's video start-up would try Wayland (asked for by
// SDL_VIDEODRIVER, or no X display named) and the compositor there answers
// with no seat; `why` then names it. A compositor that does not answer is
// left to SDL, which says so itself.
bool wayland_compositor_has_no_seat(std::string& why);

}  // namespace platform
