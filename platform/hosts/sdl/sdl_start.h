// Starting SDL for the window, and saying why it could not: what SDL is
// told before it starts (its video drivers, in order: X11, then Wayland
// where there is a runtime folder, then KMSDRM), SDL started without Xlib's
// compose table, and the display SDL ended up with.
#pragma once

#include <string>

namespace platform {

// Hints and variables set, then SDL_Init(SDL_INIT_VIDEO); false when SDL
// found no display.
bool start_sdl_video();
// Why SDL could open no display, naming each kind of display it tried.
std::string why_no_display(const char* sdl_error);
// Once started: the window surface without a renderer behind it where the
// display has one of its own (X11).
void use_fast_surface_where_there_is_one();
// Whether SDL runs on Wayland (no moving the pointer, no usable area, a
// decoration that libdecor draws).
bool is_wayland();

}  // namespace platform
