#include "platform/hosts/sdl/x11_frame.h"

#include <SDL_syswm.h>

#include <type_traits>

#include "platform/hosts/sdl/xlib_symbols.h"

#if __has_include(<X11/Xlib.h>)
#define VOVOREV_X11_FRAME 1
#include <X11/Xlib.h>
#endif

namespace platform {

#if VOVOREV_X11_FRAME
namespace {

// libX11, which SDL has loaded already, reached the same way as
// sdl_present.cpp reaches it.
struct Xlib {
    bool loaded = false;
    Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
    Status (*send_event)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
};

const Xlib& xlib() {
    static Xlib x = [] {
        Xlib l;
        using xlib_symbols::find;
        l.loaded = find(l.intern_atom, "XInternAtom") && find(l.send_event, "XSendEvent") && find(l.flush, "XFlush");
        return l;
    }();
    return x;
}

}  // namespace
#endif

void x11_drop_maximised(SDL_Window* window) {
#if VOVOREV_X11_FRAME
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    const Xlib& x = xlib();
    if (!x.loaded) return;
    Display* d = info.info.x11.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = x.intern_atom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 0;  // remove
    e.xclient.data.l[1] = static_cast<long>(x.intern_atom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(x.intern_atom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;  // a normal application
    x.send_event(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    x.flush(d);
#else
    (void)window;
#endif
}

}  // namespace platform
