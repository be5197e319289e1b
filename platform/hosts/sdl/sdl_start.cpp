#include "platform/hosts/sdl/sdl_start.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/hosts/sdl/sdl_quit_signals.h"
#include "platform/text/shown_text.h"

namespace platform {

namespace {

// A variable's value or a path in the message below, cleaned.
std::string shown(const std::string& text) { return shown_text(text, kShownPathBytes, true); }

}  // namespace

std::string why_no_display(const char* sdl_error) {
    std::string why = std::string("SDL found no display to open a window on (") + shown(sdl_error);
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked != nullptr && *asked != '\0')
        return why + "; SDL_VIDEODRIVER is \"" + shown(asked) + "\")";
    const char* display = std::getenv("DISPLAY");
    why += display != nullptr && *display != '\0' ? "; X11: DISPLAY \"" + shown(display) + "\" did not answer"
                                                  : std::string("; X11: DISPLAY is not set");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return why + "; Wayland: XDG_RUNTIME_DIR is not set)";
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const std::string socket_name = name != nullptr && *name != '\0' ? name : "wayland-0";
    const std::string socket = socket_name[0] == '/' ? socket_name : std::string(runtime) + "/" + socket_name;
    struct stat st {};
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        why += "; Wayland: no compositor's socket at " + shown(socket) +
               (name != nullptr && *name != '\0' ? "" : " (WAYLAND_DISPLAY is not set)");
    else
        why += "; Wayland: the compositor at " + shown(socket) + " did not answer";
    return why + ")";
}

namespace {

// SDL_Init(SDL_INIT_VIDEO), with Xlib left without a compose table while
// SDL starts. The program reads keys, never text (text input is turned off
// once the window shows, and text events are ignored), yet SDL's X11 driver
// opens an input method as it starts, and for it Xlib reads and parses the
// locale's whole compose table: half a megabyte for a UTF-8 locale, some
// 15 ms, a third of the time to the first frame, for a table nothing uses.
// Key events come the same either way (SDL passes on the keys an input
// method takes). An empty XCOMPOSEFILE names no file, and Xlib then looks
// for none; xkbcommon (Wayland) goes on to its usual tables, as before. The
// user's own value, if any, is put back as soon as SDL has started.
bool init_sdl_without_compose_table() {
    const char* user_value = std::getenv("XCOMPOSEFILE");
    const std::string kept = user_value != nullptr ? user_value : "";
    setenv("XCOMPOSEFILE", "", 1);
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (user_value != nullptr)
        setenv("XCOMPOSEFILE", kept.c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
    return started;
}

// What SDL is told before it starts (and the X error filter it passes
// errors on to).
void set_hints_before_sdl_starts() {
    SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");  // Alt+F4 is the program's key
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");          // ours: sdl_quit_signals.h
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");     // a demo has no reason to stop it
    // Only drivers that show something to a user. Left alone, SDL falls back
    // to its off-screen driver when there is no display, and the program
    // would run in a window nobody can see. SDL_VIDEODRIVER still wins,
    // unless it is empty: that asks for nothing (SDL would take it as "any
    // driver", the off-screen one included). Wayland only with a runtime
    // folder, where its socket would be (an empty XDG_RUNTIME_DIR names
    // none): without one its library complains on stderr.
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked != nullptr && *asked == '\0')
        unsetenv("SDL_VIDEODRIVER");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, runtime != nullptr && *runtime != '\0' ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    // TrueColor rather than DirectColor X visuals: a pixel then means the
    // same colour in every colormap, and one can be asked for (XAllocColor)
    // where SDL has no surface (sdl_present.h). The user's setting wins.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    // A Wayland compositor lets no client move its pointer; SDL would stand
    // in for it by locking the pointer and sending relative motion, which
    // takes the real pointer from the user. There the arrow waits where the
    // driver put it until the mouse moves.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    drop_late_wakeup_errors_of_x11();
}

}  // namespace

bool start_sdl_video() {
    set_hints_before_sdl_starts();
    return init_sdl_without_compose_table();
}

// On X11 the window surface is the X server's own image, the fastest way to
// the screen: SDL is told not to put a renderer behind it (read when the
// surface is first made). Other drivers (Wayland) have no surface of their
// own, and SDL's renderer-backed one is the only way there.
void use_fast_surface_where_there_is_one() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool is_wayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

}  // namespace platform
