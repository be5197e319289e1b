// The desktop window on Linux (SDL2): a backend of the window loop
// (platform/hosts/window/window_loop.h).
//
// Implements: the loop's hooks (open and close the window, pump SDL's
// events, present on the window surface, block in SDL_WaitEvent, warp the
// pointer); mouse motion and the left, right and middle buttons; keys
// (sdl_keys.h); Print Screen; F11 and Alt+Enter (full screen); the window
// closed, SIGTERM and SIGINT (sdl_quit_signals.h); a display that goes away
// (status 1). Its own parts: starting SDL (sdl_start.h), the window's size,
// icon and decoration (sdl_window.h), the pointer kept on the arrow while
// the window changes (sdl_pointer.h), presents into any surface format or
// through Xlib (sdl_present.h).
//
// Cannot: move the pointer on Wayland (a compositor lets no client; the
// arrow waits where the driver put it until the mouse moves), or know the
// usable area and title bar there (room is kept for them). SDL 2.26's
// Wayland wait can sleep while input sits in the client's queue: there the
// idle sleep ends every 100 ms to look again.
//
// Built as a module of its own (vovorev-window.so) that the program loads
// only when it opens a window, so that a scripted run never loads SDL.
#include <SDL.h>

#include <optional>
#include <string>

#include "platform/devices/input.h"
#include "platform/devices/keys.h"
#include "platform/hosts/sdl/sdl_keys.h"
#include "platform/hosts/sdl/sdl_pointer.h"
#include "platform/hosts/sdl/sdl_present.h"
#include "platform/hosts/sdl/sdl_quit_signals.h"
#include "platform/hosts/sdl/sdl_start.h"
#include "platform/hosts/sdl/sdl_window.h"
#include "platform/hosts/window/window_loop.h"
#include "platform/system/system.h"

namespace platform {
namespace {

constexpr int kWaylandWaitCapMs = 100;

class SdlWindow final : public WindowLoop {
public:
    bool poll(bool waiting) override;

private:
    // SDL started, the window made at its fitting size, signals watched.
    bool open_window(std::string& why) override;
    void close_window() override;
    // SDL_PollEvent until none is left, then the pointer settled.
    bool pump_events() override;
    // Into the window surface, or through Xlib where SDL has none.
    void present_frame() override;
    // SDL_WaitEvent(Timeout): the event it takes is the next pump's first.
    void block(int timeout_ms) override;
    // SDL_WarpMouseInWindow, where the display lets a program move it.
    void move_pointer_to(int x, int y) override;
    // Size limits, icon, no text input, no desktop pointer; on Wayland the
    // decoration drawn again.
    void first_frame_shown() override;

    void destroy_window();
    // Hands one event on; true when it was input for the devices.
    bool handle(const SDL_Event& e);
    void move_pointer(int wx, int wy);
    bool key_down(const SDL_KeyboardEvent& k);
    void toggle_fullscreen();

    SDL_Window* window_ = nullptr;
    int min_w_ = 0, min_h_ = 0;          // the smallest size the user may give it
    std::optional<SDL_Event> woken_by_;  // the event block() took, handled first by the next pump
    PointerKeeper pointer_;
    SdlPresenter presenter_;
    DecorationRedraw decoration_;
};

bool SdlWindow::open_window(std::string& why) {
    // SIGTERM and SIGINT go to the thread that takes them from now on
    // (started before SDL, so that its threads too leave them to that
    // thread, and so that a display that never answers cannot hold them off).
    watch_quit_signals();
    if (!start_sdl_video()) {
        why = why_no_display(SDL_GetError());
        SDL_Quit();
        return false;
    }
    use_fast_surface_where_there_is_one();
    const FittingWindow made = create_fitting_window(settings(), why);
    window_ = made.window;
    // A window nothing can be shown in takes the failure path.
    if (window_ == nullptr || !presenter_.can_show_anything(window_, why)) {
        destroy_window();
        return false;
    }
    min_w_ = made.min_w;
    min_h_ = made.min_h;
    pointer_.attach(window_, !is_wayland());
    if (!pointer_.can_warp()) set_idle_wait_cap(kWaylandWaitCapMs);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    frames().fit(w, h);
    set_window_open_for_signals(true);
    watch_close_requests();
    return true;
}

void SdlWindow::destroy_window() {
    presenter_.close();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
}

void SdlWindow::close_window() {
    set_window_open_for_signals(false);
    release_quit_signals();
    destroy_window();
}

// What the first frame does not need waits until it is out.
void SdlWindow::first_frame_shown() {
    SDL_SetWindowMinimumSize(window_, min_w_, min_h_);
    set_window_icon(window_);
    SDL_StopTextInput();  // keys are read as keys; no input method needed
    // Over the whole window, bars included, the driver's arrow is the only
    // pointer.
    SDL_ShowCursor(SDL_DISABLE);
    if (is_wayland()) decoration_.first_frame(window_, os::monotonic_us());
}

bool SdlWindow::poll(bool waiting) {
    if (window_ != nullptr && decoration_.pending()) decoration_.if_due(window_, os::monotonic_us());
    return WindowLoop::poll(waiting);
}

void SdlWindow::present_frame() {
    if (presenter_.present(window_, frames())) presented();
}

bool SdlWindow::pump_events() {
    bool input = false;
    if (woken_by_) input = handle(*woken_by_);
    woken_by_.reset();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input |= handle(e);
    pointer_.settle(set_up(), frames().placement());
    return input;
}

void SdlWindow::block(int timeout_ms) {
    SDL_Event e;
    if ((timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms)) != 0) woken_by_ = e;
}

// Only a window the user is working in takes the pointer; one in the
// background leaves the desktop's pointer where it is.
void SdlWindow::move_pointer_to(int x, int y) {
    if (pointer_.can_warp() && pointer_.user_is_in_window()) pointer_.warp_to(x, y, frames().placement());
}

void SdlWindow::move_pointer(int wx, int wy) {
    // The driver's arrow is the only pointer over the whole window: the
    // desktop's stays hidden over the black bars too, where the arrow waits
    // at the picture's nearest edge.
    int sx = 0, sy = 0;
    frames().placement().to_screen(wx, wy, sx, sy);
    input::pointer(sx, sy);
}

bool SdlWindow::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // SDL's Wayland driver sends one when its connection breaks.
            if (!quit_was_signalled() && wayland_connection_failed(window_)) end_for_lost_display();
            trace("quit");
            end_program(0);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: trace("quit"); end_program(0);
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    frames().fit(e.window.data1, e.window.data2);
                    pointer_.size_changed();
                    break;
                case SDL_WINDOWEVENT_MOVED: pointer_.window_changing(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED: frames().show_all_again(); break;
                default: break;
            }
            return false;
        case SDL_MOUSEMOTION:
            if (pointer_reset_pending()) return false;  // from before the reset
            trace("input");
            move_pointer(e.motion.x, e.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = driver_button(e.button.button);
            if (button < 0) return false;
            trace("input");
            // The press counts where it happened, even if no motion came first.
            move_pointer(e.button.x, e.button.y);
            input::button(button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_KEYDOWN: return key_down(e.key);
        default: return false;
    }
}

bool SdlWindow::key_down(const SDL_KeyboardEvent& k) {
    if (k.keysym.sym == SDLK_PRINTSCREEN) {
        // The BIOS never buffered Print Screen: it is the window's own key.
        if (k.repeat == 0) save_screenshot();
        return false;
    }
    if (is_fullscreen_toggle(k.keysym)) {
        if (k.repeat == 0) toggle_fullscreen();
        return false;
    }
    Key key{};
    unsigned mods = kNone;
    if (!sdl_key(k.keysym, key, mods) || !input::key(key, mods)) return false;
    trace("input");
    return true;
}

void SdlWindow::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    frames().show_all_again();
    pointer_.full_screen_toggled();
}

}  // namespace

}  // namespace platform

// What the program looks up after loading this module (platform/start/host_select.cpp).
extern "C" platform::Host* vovorev_window_host() {
    static platform::SdlWindow host;
    return &host;
}
