// The desktop window: shows the screen in an SDL2 window at a whole scale and
// feeds the mouse driver and the BIOS keyboard from the window's events.
//
// The program polls its devices without pause. This host keeps that cheap:
// a poll pumps SDL's events at most once a millisecond, and once the program
// is only polling (program_is_waiting) the host presents what changed and
// sleeps in SDL_WaitEventTimeout until the next event. Frames go to the
// window surface (no renderer: it would probe OpenGL at start-up), composed,
// compared with what is shown and scaled only where they differ.
//
// Settings, all from the environment:
//   VOVOREV_SCALE=N       window scale 1..16 (default: the largest that fits)
//   VOVOREV_BUSY_POLL=1   never sleep: the reference for latency figures
//   VOVOREV_TRACE=FILE    write "start", "input" and "present" time stamps
//                         (microseconds of the monotonic clock) to FILE
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/frame_compose.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/mouse_driver.h"
#include "platform/window_scaling.h"

#if __has_include(<X11/Xlib.h>)
// Only for the layout of an X error; libX11 itself is reached through dlsym.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define VOVOREV_X11_ERRORS 1
#endif

#if defined(__SANITIZE_ADDRESS__)
// SDL talks to D-Bus (input methods, screen saver) and libdbus keeps a buffer
// to the end of the process; the leak checker is told it is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform {
namespace {

constexpr const char* kWindowTitle = "Vovorev 1 - TALVERNIQUADORE";
// Longest sleep of an idle poll when no event comes; the program just asks
// again. Closing and SIGTERM arrive as events and wake it at once.
constexpr int kIdleWaitMs = 1000;
// Events are pumped at most this often while the program is busy.
constexpr std::int64_t kPumpIntervalUs = 1000;
// While the program keeps drawing and polling, frames are presented at most
// this often (well inside one display refresh).
constexpr std::int64_t kPresentIntervalUs = 4000;

std::int64_t monotonic_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool env_flag(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// ---- keys ----------------------------------------------------------------

struct KeyName {
    SDL_Keycode key;
    const char* name;
};

constexpr KeyName kNamedKeys[] = {
    {SDLK_ESCAPE, "esc"},    {SDLK_RETURN, "enter"},       {SDLK_KP_ENTER, "enter"},
    {SDLK_RETURN2, "enter"}, {SDLK_SPACE, "space"},        {SDLK_TAB, "tab"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_UP, "up"},         {SDLK_DOWN, "down"},          {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_F1, "f1"},   {SDLK_F2, "f2"},   {SDLK_F3, "f3"},   {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},   {SDLK_F6, "f6"},   {SDLK_F7, "f7"},   {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},   {SDLK_F10, "f10"}, {SDLK_F11, "f11"}, {SDLK_F12, "f12"},
};

// The keypad: arrows with Num Lock off, digits with it on.
struct KeypadKey {
    SDL_Keycode key;
    const char* without_num_lock;
    const char* with_num_lock;
};

constexpr KeypadKey kKeypadKeys[] = {
    {SDLK_KP_0, nullptr, "0"}, {SDLK_KP_1, nullptr, "1"}, {SDLK_KP_2, "down", "2"},
    {SDLK_KP_3, nullptr, "3"}, {SDLK_KP_4, "left", "4"},  {SDLK_KP_5, nullptr, "5"},
    {SDLK_KP_6, "right", "6"}, {SDLK_KP_7, nullptr, "7"}, {SDLK_KP_8, "up", "8"},
    {SDLK_KP_9, nullptr, "9"},
};

// The BIOS name of a key; `letter` is set for a..z. Letters and digits come
// from the keyboard layout (the key the user sees labelled "R" is "r");
// where the layout has none, from the key's place on a US keyboard.
bool key_name(const SDL_Keysym& k, std::string& name, bool& letter) {
    letter = false;
    for (const KeyName& n : kNamedKeys)
        if (n.key == k.sym) return name = n.name, true;
    for (const KeypadKey& n : kKeypadKeys)
        if (n.key == k.sym) {
            const char* chosen = (k.mod & KMOD_NUM) ? n.with_num_lock : n.without_num_lock;
            if (chosen == nullptr) return false;
            return name = chosen, true;
        }
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) {
        letter = true;
        return name = std::string(1, static_cast<char>(k.sym)), true;
    }
    if (k.sym >= SDLK_0 && k.sym <= SDLK_9) return name = std::string(1, static_cast<char>(k.sym)), true;
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z) {
        letter = true;
        return name = std::string(1, static_cast<char>('a' + (k.scancode - SDL_SCANCODE_A))), true;
    }
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
        return name = std::string(1, static_cast<char>('1' + (k.scancode - SDL_SCANCODE_1))), true;
    if (k.scancode == SDL_SCANCODE_0) return name = "0", true;
    return false;
}

// The one modifier the BIOS looks at: Alt before Ctrl before Shift. Caps
// Lock turns the shift of a letter around.
unsigned bios_modifier(Uint16 mod, bool letter) {
    if (mod & KMOD_ALT) return kAlt;
    if (mod & KMOD_CTRL) return kCtrl;
    bool shifted = (mod & KMOD_SHIFT) != 0;
    if (letter && (mod & KMOD_CAPS)) shifted = !shifted;
    return shifted ? kShift : kNone;
}

// Keys the window keeps for itself: Alt+Enter and F11 toggle full screen.
bool is_fullscreen_toggle(const SDL_Keysym& k) {
    const bool alt = (k.mod & KMOD_ALT) != 0;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    if (k.sym == SDLK_F11) return !alt && !ctrl && !shift;
    if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) return alt && !ctrl;
    return false;
}

// SDL button number to driver button: left 0, right 1, middle 2.
int driver_button(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// ---- SIGTERM and SIGINT ----------------------------------------------------
// They end the run like closing the window does. A thread takes them with
// sigwait and posts a quit event, which also wakes an idle wait at once (a
// handler in SDL's style would only set a flag that the next pump sees).
// While no window is open, the thread gives them their default action.
std::atomic<bool> window_open{false};

sigset_t quit_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

void watch_quit_signals() {
    static bool started = false;
    const sigset_t set = quit_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (started) return;
    started = true;
    std::thread([set] {
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0) continue;
            if (window_open.load()) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                continue;
            }
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            signal(sig, SIG_DFL);
            pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            raise(sig);
        }
    }).detach();
}

void release_quit_signals() {
    const sigset_t set = quit_signals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// ---- an X error that SDL causes at the end -----------------------------------
// An event that arrives while SDL waits makes SDL send the window a wake-up
// message over a second X connection. One sent shortly before the window
// is destroyed can reach the X server after the window has gone; the server
// answers it with BadWindow, and when SDL_Quit closes that connection Xlib's
// default handler prints the error and ends the process with status 1. The
// message has nobody left to wake, so that one error is dropped; every other
// X error goes on to the handler that was there before. Installed before
// SDL starts, so that SDL's own handler passes errors on to this one.
#if VOVOREV_X11_ERRORS
using XErrorFunction = int (*)(Display*, XErrorEvent*);
XErrorFunction earlier_x_error_handler = nullptr;

int drop_late_wakeup_errors(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return earlier_x_error_handler != nullptr ? earlier_x_error_handler(display, e) : 0;
}
#endif

void drop_late_wakeup_errors_of_x11() {
#if VOVOREV_X11_ERRORS
    static bool installed = false;
    if (installed) return;
    installed = true;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);  // SDL's X11 driver loads the same
    if (x11 == nullptr) return;
    using SetHandler = XErrorFunction (*)(XErrorFunction);
    const auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
    if (set != nullptr) earlier_x_error_handler = set(drop_late_wakeup_errors);
#endif
}

// ---- the host --------------------------------------------------------------

class WindowHost final : public Host {
public:
    bool open(std::string& why) override;
    void close() override;
    void poll(bool waiting) override;
    void wait(unsigned milliseconds) override;
    void pointer_reset(int x, int y) override;
    std::uint64_t now_ms() override { return SDL_GetTicks64(); }

private:
    int initial_scale();
    bool frame_changed() const;
    void present();
    void present_if_due(std::int64_t now);
    void pump(std::int64_t now);
    // Hands one event on; true when it was input for the devices.
    bool handle(const SDL_Event& e);
    void move_pointer(int wx, int wy);
    bool user_is_in_window() const;
    bool key_down(const SDL_KeyboardEvent& k);
    void toggle_fullscreen();
    void trace(const char* what);

    SDL_Window* window_ = nullptr;
    ScreenPlacement placement_;
    int surface_w_ = -1, surface_h_ = -1;
    std::vector<std::uint32_t> composed_, shown_;
    bool must_present_all_ = true;
    std::uint64_t shown_screen_ = 0, shown_pointer_ = 0;
    int shown_arrow_x_ = 0, shown_arrow_y_ = 0;  // the driver's position when last shown
    std::int64_t last_present_us_ = 0, last_pump_us_ = 0;
    bool cursor_hidden_ = false;
    bool busy_poll_ = false;
    std::FILE* trace_ = nullptr;
};

int WindowHost::initial_scale() {
    SDL_Rect usable;
    int fits = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) fits = largest_scale_fitting(usable.w, usable.h);
    const char* asked = std::getenv("VOVOREV_SCALE");
    if (asked == nullptr || *asked == '\0') return fits;
    int scale = 0;
    if (parse_window_scale(asked, scale)) return scale;
    std::fprintf(stderr, "vovorev: VOVOREV_SCALE=\"%s\" is not a whole number from 1 to %d; using %d, the largest that fits the desktop\n",
                 asked, kMaxWindowScale, fits);
    return fits;
}

bool WindowHost::open(std::string& why) {
    if (window_ != nullptr) return true;
    busy_poll_ = env_flag("VOVOREV_BUSY_POLL");
    if (const char* path = std::getenv("VOVOREV_TRACE"); path != nullptr && *path != '\0') {
        trace_ = std::fopen(path, "w");
        if (trace_ == nullptr) std::fprintf(stderr, "vovorev: cannot write the trace file %s\n", path);
    }
    trace("start");

    // The window surface straight from the X server, never through a renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");  // Alt+F4 is the program's key
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");           // ours are below
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");      // a demo has no reason to stop it
    // Only drivers that show something to a user. Left alone, SDL falls back
    // to its off-screen driver when there is no display, and the program
    // would run in a window nobody can see. SDL_VIDEODRIVER still wins.
    // (Wayland only with a runtime folder, where its socket would be:
    // without one its library complains on stderr.)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("XDG_RUNTIME_DIR") != nullptr ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    drop_late_wakeup_errors_of_x11();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        why = std::string("SDL found no display to open a window on (") + SDL_GetError() + "; DISPLAY is " +
              (display != nullptr && *display != '\0' ? std::string("\"") + display + "\"" : "not set") + ")";
        SDL_Quit();
        return false;
    }
    const int scale = initial_scale();
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        why = std::string("the window could not be created (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
    SDL_StopTextInput();  // keys are read as keys; no input method needed
    SDL_ShowCursor(SDL_DISABLE);
    cursor_hidden_ = true;
    composed_.assign(kScreenWidth * kScreenHeight, 0);
    shown_.assign(kScreenWidth * kScreenHeight, 0);
    must_present_all_ = true;
    surface_w_ = surface_h_ = -1;
    window_open = true;
    watch_quit_signals();
    return true;
}

void WindowHost::close() {
    if (window_ == nullptr) return;
    window_open = false;
    release_quit_signals();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    if (trace_ != nullptr) {
        std::fclose(trace_);
        trace_ = nullptr;
    }
}

void WindowHost::trace(const char* what) {
    if (trace_ != nullptr) std::fprintf(trace_, "%s %lld\n", what, static_cast<long long>(monotonic_us()));
}

bool WindowHost::frame_changed() const {
    return must_present_all_ || screen().generation() != shown_screen_ ||
           mouse().pointer_generation() != shown_pointer_;
}

void WindowHost::present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface->w != surface_w_ || surface->h != surface_h_) {
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        placement_ = ScreenPlacement::fit(surface_w_, surface_h_);
        must_present_all_ = true;
    }
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    // When only the pointer moved, nothing can differ outside the span from
    // where the arrow was shown to where it is now: only that is composed
    // and compared, which keeps a pointer move's present short. (A
    // converting blit below takes the whole frame, so it gets every pixel.)
    const bool pointer_only = !must_present_all_ && screen().generation() == shown_screen_;
    const int arrow_was_x = shown_arrow_x_, arrow_was_y = shown_arrow_y_;
    shown_screen_ = screen().generation();
    shown_pointer_ = mouse().pointer_generation();
    shown_arrow_x_ = mouse().x();
    shown_arrow_y_ = mouse().y();
    last_present_us_ = monotonic_us();
    const PixelBox whole{0, 0, kScreenWidth, kScreenHeight};
    PixelBox span = whole;
    if (pointer_only)
        span = {std::max(0, std::min(arrow_was_x, shown_arrow_x_)), std::max(0, std::min(arrow_was_y, shown_arrow_y_)),
                std::min(kScreenWidth, std::max(arrow_was_x, shown_arrow_x_) + kArrowWidth),
                std::min(kScreenHeight, std::max(arrow_was_y, shown_arrow_y_) + kArrowHeight)};
    const bool span_only = pointer_only && direct;
    if (span_only)
        compose_xrgb_rows(composed_.data(), kScreenWidth, true, span.top, span.bottom, span.left, span.right);
    else
        compose_xrgb(composed_.data(), kScreenWidth, true);

    PixelBox changed = whole;
    if (pointer_only)
        changed = changed_box_in(shown_.data(), composed_.data(), span);
    else if (!must_present_all_)
        changed = changed_box(shown_.data(), composed_.data());
    if (changed.empty()) return;  // drawn again the same: nothing to show

    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (must_present_all_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    PixelBox written;
    if (direct) {
        written = scale_nearest(composed_.data(), static_cast<std::uint32_t*>(surface->pixels),
                                surface->pitch / 4, placement_, changed,
                                format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u);
    } else {
        // Some other pixel format: let SDL convert while it stretches.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            composed_.data(), kScreenWidth, kScreenHeight, 32, kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
        SDL_Rect dest{placement_.x, placement_.y, placement_.w, placement_.h};
        if (source != nullptr) {
            SDL_BlitScaled(source, nullptr, surface, &dest);
            SDL_FreeSurface(source);
        }
        written = {placement_.x, placement_.y, placement_.x + placement_.w, placement_.y + placement_.h};
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    if (must_present_all_) {
        SDL_UpdateWindowSurface(window_);
    } else {
        const SDL_Rect rect{written.left, written.top, written.right - written.left, written.bottom - written.top};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    must_present_all_ = false;
    if (span_only) {
        // The rest of composed_ is old: only the span is new.
        for (int y = span.top; y < span.bottom; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + span.left;
            std::memcpy(shown_.data() + at, composed_.data() + at, sizeof(std::uint32_t) * (span.right - span.left));
        }
    } else {
        std::swap(composed_, shown_);
    }
    trace("present");
}

void WindowHost::present_if_due(std::int64_t now) {
    if (frame_changed() && now - last_present_us_ >= kPresentIntervalUs) present();
}

void WindowHost::pump(std::int64_t now) {
    last_pump_us_ = now;
    SDL_Event e;
    bool input = false;
    while (SDL_PollEvent(&e)) input |= handle(e);
    if (input) restart_idle_count();
}

void WindowHost::poll(bool waiting) {
    if (window_ == nullptr) return;
    std::int64_t now = monotonic_us();
    if (busy_poll_ || !waiting) {
        if (busy_poll_ || now - last_pump_us_ >= kPumpIntervalUs) pump(now);
        present_if_due(now);
        return;
    }
    // The program only polls: show what it drew, then sleep until something
    // happens.
    if (frame_changed()) present();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kIdleWaitMs) == 0) return;
    bool input = handle(e);
    while (SDL_PollEvent(&e)) input |= handle(e);
    last_pump_us_ = monotonic_us();
    if (input) restart_idle_count();
    if (must_present_all_) present();  // exposed or resized
}

void WindowHost::wait(unsigned milliseconds) {
    if (window_ == nullptr) return;
    if (frame_changed()) present();
    const std::uint64_t until = SDL_GetTicks64() + milliseconds;
    for (;;) {
        const std::uint64_t now = SDL_GetTicks64();
        if (now >= until) break;
        SDL_Event e;
        if (busy_poll_) {
            while (SDL_PollEvent(&e)) handle(e);
        } else if (SDL_WaitEventTimeout(&e, static_cast<int>(until - now)) != 0) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        // The pointer keeps moving during a delay: show it.
        present_if_due(monotonic_us());
    }
    last_pump_us_ = monotonic_us();
}

void WindowHost::pointer_reset(int x, int y) {
    if (window_ == nullptr) return;
    // Only a window the user is working in takes the pointer; one in the
    // background leaves the desktop's pointer where it is.
    if (!user_is_in_window()) return;
    if (surface_w_ < 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        placement_ = ScreenPlacement::fit(w, h);
    }
    int wx = 0, wy = 0;
    placement_.to_window(x, y, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    // Motion that reached us before the warp, and the warp's own motion,
    // would only pull the driver's pointer away from where the reset put it.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    if (cursor_hidden_ != placement_.contains(wx, wy)) {
        cursor_hidden_ = !cursor_hidden_;
        SDL_ShowCursor(cursor_hidden_ ? SDL_DISABLE : SDL_ENABLE);
    }
}

bool WindowHost::user_is_in_window() const {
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

void WindowHost::move_pointer(int wx, int wy) {
    // Over the picture the driver's arrow stands in for the desktop's
    // pointer; over the black bars around it the desktop's pointer shows.
    const bool inside = placement_.contains(wx, wy);
    if (inside != cursor_hidden_) {
        cursor_hidden_ = inside;
        SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
    }
    int sx = 0, sy = 0;
    placement_.to_screen(wx, wy, sx, sy);
    mouse().host_move(sx, sy);
}

bool WindowHost::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            end_program(0);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    end_program(0);
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                    must_present_all_ = true;
                    break;
                default:
                    break;
            }
            return false;
        case SDL_MOUSEMOTION:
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
            mouse().host_button(button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_KEYDOWN:
            return key_down(e.key);
        default:
            return false;
    }
}

bool WindowHost::key_down(const SDL_KeyboardEvent& k) {
    if (is_fullscreen_toggle(k.keysym)) {
        if (k.repeat == 0) toggle_fullscreen();
        return false;
    }
    std::string name;
    bool letter = false;
    if (!key_name(k.keysym, name, letter)) return false;
    Keystroke stroke{};
    bool gives_nothing = false;
    if (!bios_key_by_name(name.c_str(), bios_modifier(k.keysym.mod, letter), stroke, gives_nothing)) return false;
    if (gives_nothing) return false;
    trace("input");
    keyboard().push(stroke);  // a full buffer drops it, as the BIOS does
    return true;
}

void WindowHost::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    must_present_all_ = true;
}

}  // namespace

Host* make_window_host() {
    static WindowHost host;
    return &host;
}

}  // namespace platform
