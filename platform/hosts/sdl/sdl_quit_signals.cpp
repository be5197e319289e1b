// SIGTERM/SIGINT as quit events, the exit after a grace period, and the X
// error filter. They exist because of how the window host sleeps: in
// SDL_WaitEvent, which only an event ends; and because a quit event
// helps only a main thread that reads events.
#include "platform/hosts/sdl/sdl_quit_signals.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/system/system.h"

#if __has_include(<X11/Xlib.h>)
// Only for the layout of an X error; libX11 itself is reached through dlsym.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define VOVOREV_X11_ERRORS 1
#endif

namespace platform {

namespace {

std::atomic<bool> window_open{false};
std::atomic<bool> quit_signalled{false};

// How long the program has to end by itself once asked to quit. Under
// AddressSanitizer the leak checker's scan at exit alone can take longer
// than half a second; the grace there is longer so that a leak report is
// never cut off by the exit from here.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kQuitGrace = std::chrono::seconds(5);
#else
constexpr auto kQuitGrace = std::chrono::milliseconds(500);
#endif

// Sees the close request the moment SDL reads it from the display, on
// whichever thread pumps.
int watch_close_request(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE) end_soon_whatever_happens();
    return 0;
}

sigset_t quit_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);  // the terminal closed: the user has gone
    return set;
}

}  // namespace

void set_window_open_for_signals(bool open) { window_open = open; }

bool quit_was_signalled() { return quit_signalled.load(); }

void end_soon_whatever_happens() {
    static std::atomic<bool> armed{false};
    if (armed.exchange(true)) return;
    std::thread([] {
        std::this_thread::sleep_for(kQuitGrace);
        // Still here: the main thread is stuck (a blocking call, a hang in
        // shutting SDL down). The user asked to quit; that ends well.
        _exit(0);
    }).detach();
}

void watch_close_requests() {
    // SDL_Quit forgets its event watches: added anew with each window.
    SDL_AddEventWatch(watch_close_request, nullptr);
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
            // Before the window is up (SDL may be waiting on a display that
            // never answers) or after it has closed, nothing reads events.
            if (!window_open.load()) os::quit_now();
            // A handler in SDL's style would only set a flag that the next
            // pump sees; an event wakes a sleeping host too. A main thread
            // that never reads it is not waited for long.
            end_soon_whatever_happens();
            quit_signalled = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }).detach();
}

void release_quit_signals() {
    const sigset_t set = quit_signals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// An event that arrives while SDL waits makes SDL send the window a wake-up
// message over a second X connection. One sent shortly before the window
// is destroyed can reach the X server after the window has gone; the server
// answers it with BadWindow, and when SDL_Quit closes that connection Xlib's
// default handler prints the error and ends the process with status 1. The
// message has nobody left to wake, so that one error is dropped.
#if VOVOREV_X11_ERRORS
namespace {
using XErrorFunction = int (*)(Display*, XErrorEvent*);
XErrorFunction earlier_x_error_handler = nullptr;

int drop_late_wakeup_errors(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return earlier_x_error_handler != nullptr ? earlier_x_error_handler(display, e) : 0;
}

// Xlib's own would print its "fatal IO error" lines and exit(1) from inside
// whatever call found the connection gone.
int on_lost_x_connection(Display*) { end_for_lost_display(); }
}  // namespace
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
    using IOErrorFunction = int (*)(Display*);
    using SetIOHandler = IOErrorFunction (*)(IOErrorFunction);
    const auto set_io = reinterpret_cast<SetIOHandler>(dlsym(x11, "XSetIOErrorHandler"));
    if (set_io != nullptr) set_io(on_lost_x_connection);
#endif
}

void end_for_lost_display() {
    // Nothing of SDL or the display is touched again: it is gone, and
    // shutting down over a dead connection could block or fail anew.
    std::fputs("vovorev: the connection to the display was lost\n", stderr);
    std::fflush(nullptr);
    _exit(kDisplayLost);
}

bool wayland_connection_failed(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    // libwayland-client is SDL's, already loaded; only looked up here.
    void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (wayland == nullptr) return false;
    using GetError = int (*)(struct wl_display*);
    const auto get_error = reinterpret_cast<GetError>(dlsym(wayland, "wl_display_get_error"));
    const bool failed = get_error != nullptr && get_error(info.info.wl.display) != 0;
    dlclose(wayland);
    return failed;
#else
    (void)window;
    return false;
#endif
}

}  // namespace platform
