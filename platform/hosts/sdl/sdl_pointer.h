// The desktop's pointer and the driver's arrow kept together in the SDL
// window: the reset's warp, and after the picture moved or grew under a
// still pointer (the full-screen key, the window manager's maximise) the
// desktop pointer put back on the arrow, which keeps the screen pixel it
// had as the change began. A Wayland compositor lets no client move its
// pointer: there nothing is warped, and the arrow goes where the
// compositor says the still pointer now is.
#pragma once

#include <SDL.h>

#include "platform/present/scaling.h"

namespace platform {

class PointerKeeper {
public:
    void attach(SDL_Window* window, bool can_warp) {
        window_ = window;
        can_warp_ = can_warp;
    }
    bool can_warp() const { return can_warp_; }
    // Whether the user is working in the window (it has the pointer or the
    // keyboard, or the pointer is over it): only then does it take the
    // pointer.
    bool user_is_in_window() const;
    // The desktop pointer to the middle of screen pixel (sx, sy), and the
    // driver's arrow there with it.
    void warp_to(int sx, int sy, const ScreenPlacement& placement);

    // The window's size or place changes: the arrow's pixel as the change
    // begins is the one it keeps.
    void window_changing();
    // The window's new size came (what the full-screen key asked for, if
    // anything).
    void size_changed() {
        window_changing();
        toggled_ = false;
    }
    // The full-screen key: crossing events of the new size may move the
    // driver before the size change is seen, so the arrow's pixel is taken
    // now.
    void full_screen_toggled() {
        keep_arrow();
        toggled_ = true;
    }
    // After each pump: the desktop pointer to the kept arrow, once the
    // first frame is out.
    void settle(bool set_up, const ScreenPlacement& placement);

private:
    void keep_arrow();

    SDL_Window* window_ = nullptr;
    bool can_warp_ = true;  // the display lets the program move the pointer
    // The window was resized or moved since the last pump: the arrow and
    // the desktop pointer are to agree again.
    bool unsettled_ = false;
    // A change of the window's size or place is under way (or the user's
    // full-screen key came), which began with the arrow at kept_x_, kept_y_.
    bool arrow_stays_ = false;
    int kept_x_ = 0, kept_y_ = 0;
    bool toggled_ = false;           // the full-screen key came, its size change not yet
    bool kept_over_window_ = false;  // the pointer was over the window as the change began
};

}  // namespace platform
