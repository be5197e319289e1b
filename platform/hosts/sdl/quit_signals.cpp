// SIGTERM/SIGINT as quit events, and the X error filter. Both exist because
// of how the window host sleeps: in SDL_WaitEvent, which only an event
// ends.
#include "platform/hosts/sdl/quit_signals.h"

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#if __has_include(<X11/Xlib.h>)
// Only for the layout of an X error; libX11 itself is reached through dlsym.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#define VOVOREV_X11_ERRORS 1
#endif

namespace platform {

namespace {

std::atomic<bool> window_open{false};

sigset_t quit_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void set_window_open_for_signals(bool open) { window_open = open; }

void block_quit_signals() {
    const sigset_t set = quit_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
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
                // A handler in SDL's style would only set a flag that the
                // next pump sees; an event wakes a sleeping host too.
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
#endif
}

}  // namespace platform
