#include "platform/hosts/sdl/sdl_pointer.h"

#include "platform/devices/input.h"
#include "platform/devices/mouse_driver.h"

namespace platform {

bool PointerKeeper::user_is_in_window() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & SDL_WINDOW_MINIMIZED) return false;
    if (flags & (SDL_WINDOW_MOUSE_FOCUS | SDL_WINDOW_INPUT_FOCUS)) return true;
    // Just opened, the window may not have heard of the pointer entering
    // yet: ask where the pointer is.
    int px = 0, py = 0, x = 0, y = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&px, &py);
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return px >= x && px < x + w && py >= y && py < y + h;
}

void PointerKeeper::warp_to(int sx, int sy, const ScreenPlacement& placement) {
    int wx = 0, wy = 0;
    placement.to_window(sx, sy, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    // Motion that reached us before the warp, and the warp's own motion,
    // would only pull the driver's pointer away from where it is put; so
    // would a move taken before the first frame, while a reset waited.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    input::pointer(sx, sy);
}

// (For the full-screen key, the pixel is the one as the key came.) A window
// manager can resize the window and move it in steps, and a warp goes to
// the window where the X server has it at that moment: each step warps
// again, until a pump sees no more change.
void PointerKeeper::settle(bool set_up, const ScreenPlacement& placement) {
    if (!unsettled_) {
        if (!toggled_) arrow_stays_ = false;  // the change is over
        return;
    }
    unsettled_ = false;
    if (!set_up || !can_warp_ || !kept_over_window_) return;
    warp_to(kept_x_, kept_y_, placement);
}

void PointerKeeper::window_changing() {
    unsettled_ = true;
    if (!arrow_stays_) keep_arrow();
}

// Only a pointer over the window itself goes with the arrow: one on the
// window manager's frame may be resizing the window, and is left alone.
void PointerKeeper::keep_arrow() {
    arrow_stays_ = true;
    kept_x_ = mouse().x();
    kept_y_ = mouse().y();
    kept_over_window_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0;
}

}  // namespace platform
