#include "platform/hosts/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>

#include "platform/hosts/sdl/sdl_start.h"
#include "platform/present/program_icon.h"
#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

// What the decoration round a window takes, before the window exists to
// ask. Neither SDL 2.26 nor libdecor 0.1 tells a Wayland client the
// compositor's usable area (its configure bounds) or the title bar's
// height, and SDL's usable bounds there are the whole output: room is kept
// for a title bar and a panel (libdecor's is 24 pixels, weston's panel 32
// and GNOME's top bar about as tall). On X11 the usable area is the window
// manager's _NET_WORKAREA, panels already left out, and the frame is read
// once the window is mapped (fit_decoration).
constexpr int kWaylandFrameHeight = 64;

// The largest window that fits the usable area of `display` with a frame
// of frame_w x frame_h; `usable` gets that area (0 x 0 when unknown).
WindowFit window_for_display(int display, int frame_w, int frame_h, SDL_Rect& usable) {
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = {};
    return window_fitting(usable.w, usable.h, frame_w, frame_h);
}

// Said once when the desktop is too small for one screen: the picture is
// shrunk, so it is no longer one window pixel per screen pixel or more.
void say_shrunk(const WindowFit& fit, const SDL_Rect& usable) {
    if (!fit.shrunk()) return;
    std::fprintf(stderr,
                 "vovorev: the desktop (%d x %d usable) is smaller than the 640 x 480 screen; showing all of it "
                 "scaled down to %d x %d, which is not pixel-exact\n",
                 usable.w, usable.h, fit.w, fit.h);
}

// Under weston's GL renderer the first buffers of libdecor's decoration
// (libdecor-cairo 0.1) show as an opaque black rectangle over the whole
// window, its shadow included, until something makes libdecor draw them
// again (the pointer over the title bar). The same frames show right under
// weston's pixman renderer, and the window's own picture shows right under
// both when SDL leaves libdecor out: the fault lies between the decoration's
// first buffers and the compositor's GL renderer, not in the picture. A
// change of title is the one thing a client can do that makes libdecor
// draw its decoration again (the same title is ignored), so after the first
// frame the title goes through a one-space longer one and back; and once
// more a little later, as one start in some forty still showed black after
// the first time alone.
void redraw_decoration(SDL_Window* window) {
    SDL_SetWindowTitle(window, (std::string(kWindowTitle) + " ").c_str());
    SDL_SetWindowTitle(window, kWindowTitle);
}

constexpr std::int64_t kDecorationRedrawDelayUs = 150000;

// X11: the window manager has framed the window as it mapped it; when the
// window with its frame is larger than the usable area, it gets the
// largest scale that fits with that frame (a scale the user asked for is
// kept, as long as it fits without one).
void fit_decoration(FittingWindow& made, const WindowFit& fit) {
    SDL_PumpEvents();  // the frame's extents come as a property change
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(made.window, &top, &left, &bottom, &right) != 0) return;
    SDL_Rect usable{};
    const int display = std::max(SDL_GetWindowDisplayIndex(made.window), 0);
    const WindowFit framed = window_for_display(display, left + right, top + bottom, usable);
    if (framed.w >= fit.w && framed.h >= fit.h) return;
    made.min_w = std::min(made.min_w, framed.w);
    made.min_h = std::min(made.min_h, framed.h);
    SDL_SetWindowSize(made.window, framed.w, framed.h);
    SDL_SetWindowPosition(made.window, usable.x + left + (usable.w - left - right - framed.w) / 2,
                          usable.y + top + (usable.h - top - bottom - framed.h) / 2);
    if (framed.shrunk() && !fit.shrunk()) say_shrunk(framed, usable);
}

}  // namespace

// High-DPI: on an output of scale 2 or 3 (Wayland) the window's size is in
// the compositor's logical pixels and its surface in the output's own, SDL
// scaling the one into the other by the whole output scale, so every
// screen pixel stays a sharp square.
FittingWindow create_fitting_window(const WindowSettings& settings, std::string& why) {
    SDL_Rect usable{};
    const WindowFit fits = window_for_display(0, 0, is_wayland() ? kWaylandFrameHeight : 0, usable);
    const WindowFit fit = chosen_window(settings, fits, usable.w, usable.h);
    FittingWindow made;
    made.window = SDL_CreateWindow(
        kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.w, fit.h,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (made.window == nullptr) {
        why = std::string("the window could not be created (") + SDL_GetError() + ")";
        return made;
    }
    say_shrunk(fit, usable);
    // Below one screen's size rows and columns would be dropped and the
    // text would become unreadable; only a smaller desktop gets less.
    made.min_w = std::min(kScreenWidth, fit.w);
    made.min_h = std::min(kScreenHeight, fit.h);
    if (!settings.fullscreen && settings.scale.empty() && !is_wayland()) fit_decoration(made, fit);
    return made;
}

void set_window_icon(SDL_Window* window) {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, kWindowIconSize, kWindowIconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;  // the window just keeps the desktop's default icon
    for (int y = 0; y < kWindowIconSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < kWindowIconSize; ++x) {
            const char digit = kWindowIconRows[y][x];
            row[x] = 0xff000000u | kWindowIconColours[digit <= '9' ? digit - '0' : digit - 'a' + 10];
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void DecorationRedraw::first_frame(SDL_Window* window, std::int64_t now_us) {
    redraw_decoration(window);
    due_us_ = now_us + kDecorationRedrawDelayUs;
}

void DecorationRedraw::if_due(SDL_Window* window, std::int64_t now_us) {
    if (due_us_ == 0 || now_us < due_us_) return;
    due_us_ = 0;
    redraw_decoration(window);
}

}  // namespace platform
