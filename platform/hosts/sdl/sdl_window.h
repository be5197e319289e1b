// The SDL window itself: its size on the desktop (the largest whole scale
// that fits with its decoration, or the one asked for), the smallest size
// the user may give it, its icon, and the redraw that keeps libdecor's
// decoration from showing black under weston's GL renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/hosts/window/window_settings.h"

namespace platform {

constexpr const char* kWindowTitle = "Vovorev 1 - TALVERNIQUADORE";

// A window made for the picture, and the smallest size the user may give
// it (set once the first frame is out: SDL asks the X server for the
// window's size hints first, and nobody resizes a window before it shows).
struct FittingWindow {
    SDL_Window* window = nullptr;
    int min_w = 0, min_h = 0;
};

// The window at the largest scale that fits the desktop with its
// decoration, or the one `settings` ask for. `window` is nullptr, with
// `why`, when SDL could make none.
FittingWindow create_fitting_window(const WindowSettings& settings, std::string& why);

// The icon the desktop shows for the window (task bar, switcher): the same
// picture as the installed icons, from platform/present/program_icon.h.
void set_window_icon(SDL_Window* window);

// Under weston's GL renderer the first buffers of libdecor's decoration
// show black until libdecor draws them again; a change of title makes it
// (see sdl_window.cpp). Wayland only.
class DecorationRedraw {
public:
    // After the first frame: at once, and again a little later.
    void first_frame(SDL_Window* window, std::int64_t now_us);
    // Whether the later one is still to come.
    bool pending() const { return due_us_ != 0; }
    // The later one, when it is due.
    void if_due(SDL_Window* window, std::int64_t now_us);

private:
    std::int64_t due_us_ = 0;  // 0: never
};

}  // namespace platform
