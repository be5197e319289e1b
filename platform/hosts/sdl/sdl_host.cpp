// The desktop window: shows the screen in an SDL2 window at a whole scale and
// feeds the mouse driver and the BIOS keyboard from the window's events.
//
// The program polls its devices without pause. This host keeps that cheap:
// a poll pumps SDL's events at most once a millisecond, and once the program
// is only polling (program_is_waiting) the host presents what changed and
// sleeps in SDL_WaitEvent until the next event or signal, with no timer.
// Frames go to the window surface (on X11 the server's own image, no
// renderer: it would probe OpenGL at start-up; elsewhere, as on Wayland,
// SDL's surface over a texture); a present composes only the boxes drawn
// since the last one and the pointer's span, compared with what the surface
// shows (platform/present/present.h). Settings: sdl_settings.h. Keys: sdl_keys.h.
// Signals: sdl_quit_signals.h.
//
// Built as a module of its own (vovorev-window.so) that the program loads
// only when it opens a window, so that a scripted run never loads SDL.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/input.h"
#include "platform/devices/keys.h"
#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_changes.h"
#include "platform/frame/frame_compose.h"
#include "platform/hosts/sdl/sdl_keys.h"
#include "platform/hosts/sdl/sdl_present.h"
#include "platform/hosts/sdl/sdl_quit_signals.h"
#include "platform/hosts/sdl/sdl_settings.h"
#include "platform/present/deferred_reset.h"
#include "platform/present/png_file.h"
#include "platform/present/present.h"
#include "platform/present/program_icon.h"
#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"
#include "platform/seam/host.h"
#include "platform/text/shown_text.h"

namespace platform {
namespace {

constexpr const char* kWindowTitle = "Vovorev 1 - TALVERNIQUADORE";
// Events are pumped at most this often while the program is busy.
constexpr std::int64_t kPumpIntervalUs = 1000;
constexpr int kWaylandWaitCapMs = 100;                     // see WindowHost::open()
constexpr std::int64_t kDecorationRedrawDelayUs = 150000;  // see redraw_decoration()
// While the program keeps drawing and polling, frames are presented at most
// this often (well inside one display refresh).
constexpr std::int64_t kPresentIntervalUs = 4000;

std::int64_t monotonic_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The icon the desktop shows for the window (task bar, switcher): the same
// picture as the installed icons, from platform/present/program_icon.h.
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

// A variable's value or a path in the message below, cleaned.
std::string shown(const std::string& text) { return shown_text(text, kShownPathBytes, true); }

// Why SDL could open no display, naming each kind of display it tried.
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

// On X11 the window surface is the X server's own image, the fastest way to
// the screen: SDL is told not to put a renderer behind it (read when the
// surface is first made). Other drivers (Wayland) have no surface of their
// own, and SDL's renderer-backed one is the only way there.
void use_fast_surface_where_there_is_one() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Print Screen: the screen without the pointer, as a script's snap writes
// it, into the current folder under a name with the local time (-2, -3, ...
// after it when that is taken): always a new file, nothing there followed
// or replaced (png_file.h). The path goes to standard error.
void save_screenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char here[4096];
    save_print_screen(getcwd(here, sizeof here) != nullptr ? here : "", local);
}

bool is_wayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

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

// ---- the host --------------------------------------------------------------

class WindowHost final : public Host {
public:
    bool open(std::string& why) override;
    void close() override;
    bool poll(bool waiting) override;
    void wait(unsigned milliseconds) override;
    void pointer_reset(int x, int y) override;
    // The desktop's pointer to where the last reset put the driver's.
    void warp_if_pending();

private:
    void present();
    void present_without_surface();
    void present_failed(const std::string& why);
    bool create_window(std::string& why);
    void fit_decoration(const WindowFit& fit);
    void refit(int w, int h);
    void presented();
    void finish_setup();
    bool can_show_anything(std::string& why);
    void present_if_due(std::int64_t now);
    // Handles every event waiting; true when one of them was input.
    bool pump(std::int64_t now);
    // Hands one event on; true when it was input for the devices.
    bool handle(const SDL_Event& e);
    void move_pointer(int wx, int wy);
    void warp_pointer_to(int sx, int sy);
    void settle_pointer();
    void window_changing();
    void keep_arrow();
    bool user_is_in_window() const;
    bool key_down(const SDL_KeyboardEvent& k);
    void toggle_fullscreen();
    void open_trace();
    void trace(const char* what);
    void trace_failed(int error);

    SDL_Window* window_ = nullptr;
    ScreenPlacement placement_;
    int surface_w_ = -1, surface_h_ = -1;
    // A whole composed frame, only for a window surface of some other pixel
    // format, which SDL converts from it.
    std::vector<std::uint32_t> composed_;
    ShownFrame shown_frame_;
    bool set_up_ = false;                  // finish_setup() done
    DeferredPointerReset deferred_reset_;  // a pointer_reset() waits for the frame being drawn
    std::int64_t last_present_us_ = 0, last_pump_us_ = 0;
    bool can_warp_ = true;  // the display lets the program move the pointer
    // The window was resized or moved since the last pump: the arrow and
    // the desktop pointer are to agree again (settle_pointer).
    bool pointer_unsettled_ = false;
    // A change of the window's size or place is under way (or the user's
    // full-screen key came), which began with the arrow at kept_x_, kept_y_.
    bool arrow_stays_ = false;
    int kept_x_ = 0, kept_y_ = 0;
    bool toggled_ = false;                   // the full-screen key came, its size change not yet
    bool kept_over_window_ = false;          // the pointer was over the window as the change began
    bool asked_for_scale_ = false;           // VOVOREV_SCALE or --scale given
    std::int64_t decoration_redraw_us_ = 0;  // when redraw_decoration() is due again; 0: never
    // The longest idle sleep; 0 sleeps until an event comes.
    int wait_cap_ms_ = 0;
    // The smallest size the user can give the window (see open()).
    int min_w_ = kScreenWidth, min_h_ = kScreenHeight;
    WindowSettings settings_;
    std::FILE* trace_ = nullptr;
    bool trace_error_reported_ = false;
    X11WindowWriter x11_writer_;
    bool present_error_reported_ = false;
};

bool WindowHost::open(std::string& why) {
    if (window_ != nullptr) return true;
    settings_ = read_window_settings();
    open_trace();
    trace("start");
    // SIGTERM and SIGINT go to the thread that takes them from now on
    // (started before SDL, so that its threads too leave them to that
    // thread, and so that a display that never answers cannot hold them off).
    watch_quit_signals();
    set_hints_before_sdl_starts();
    if (!init_sdl_without_compose_table()) {
        why = why_no_display(SDL_GetError());
        SDL_Quit();
        return false;
    }
    use_fast_surface_where_there_is_one();
    can_warp_ = !is_wayland();
    // SDL 2.26's Wayland wait can sleep on the display socket while input
    // already read from it sits in the client's queue, so there the idle sleep
    // ends every kWaylandWaitCapMs to look again. X11 sleeps until input.
    wait_cap_ms_ = can_warp_ ? 0 : kWaylandWaitCapMs;
    // A window nothing can be shown in takes the failure path.
    if (!create_window(why) || !can_show_anything(why)) {
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
        return false;
    }
    shown_frame_.show_all_again();
    set_window_open_for_signals(true);
    watch_close_requests();
    return true;
}

// The window at the largest scale that fits the desktop with its
// decoration, or the one asked for. High-DPI: on an output of scale 2 or 3
// (Wayland) the window's size is in the compositor's logical pixels and
// its surface in the output's own, SDL scaling the one into the other by
// the whole output scale, so every screen pixel stays a sharp square.
bool WindowHost::create_window(std::string& why) {
    SDL_Rect usable{};
    const WindowFit fits = window_for_display(0, 0, is_wayland() ? kWaylandFrameHeight : 0, usable);
    const WindowFit fit = chosen_window(settings_, fits, usable.w, usable.h);
    asked_for_scale_ = !settings_.scale.empty();
    window_ = SDL_CreateWindow(
        kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.w, fit.h,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window_ == nullptr) {
        why = std::string("the window could not be created (") + SDL_GetError() + ")";
        return false;
    }
    say_shrunk(fit, usable);
    // Below one screen's size rows and columns would be dropped and the
    // text would become unreadable; only a smaller desktop gets less. Set
    // after the first frame (finish_setup): SDL asks the X server for the
    // window's size hints first, and nobody resizes a window before it shows.
    min_w_ = std::min(kScreenWidth, fit.w);
    min_h_ = std::min(kScreenHeight, fit.h);
    if (!settings_.fullscreen) fit_decoration(fit);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    refit(w, h);
    return true;
}

// X11: the window manager has framed the window as it mapped it; when the
// window with its frame is larger than the usable area, it gets the
// largest scale that fits with that frame (a scale the user asked for is
// kept, as long as it fits without one).
void WindowHost::fit_decoration(const WindowFit& fit) {
    if (asked_for_scale_ || is_wayland()) return;
    SDL_PumpEvents();  // the frame's extents come as a property change
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    SDL_Rect usable{};
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    const WindowFit framed = window_for_display(display, left + right, top + bottom, usable);
    if (framed.w >= fit.w && framed.h >= fit.h) return;
    min_w_ = std::min(min_w_, framed.w);
    min_h_ = std::min(min_h_, framed.h);
    SDL_SetWindowSize(window_, framed.w, framed.h);
    SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - framed.w) / 2,
                          usable.y + top + (usable.h - top - bottom - framed.h) / 2);
    if (framed.shrunk() && !fit.shrunk()) say_shrunk(framed, usable);
}

// The window's own surface, or else Xlib's way into the window
// (sdl_present.h); `why` names what each lacked when neither is there.
bool WindowHost::can_show_anything(std::string& why) {
    if (SDL_GetWindowSurface(window_) != nullptr) return true;
    const char* error = SDL_GetError();
    const std::string no_surface = error != nullptr && *error != '\0' ? error : "SDL gave no reason";
    std::string no_x11;
    if (x11_writer_.open(window_, no_x11)) return true;
    why = std::string("the window on the ") + SDL_GetCurrentVideoDriver() + " display has no surface to draw on (" +
          no_surface + "; " + no_x11 + ")";
    return false;
}

// The picture's place for a window of w x h; the whole picture goes out
// again when it moved.
void WindowHost::refit(int w, int h) {
    if (w == surface_w_ && h == surface_h_) return;
    surface_w_ = w;
    surface_h_ = h;
    placement_ = ScreenPlacement::fit(w, h);
    shown_frame_.show_all_again();
}

// After each present; the first frame finishes the setup, which can move
// the arrow (a reset that waited for it): that goes out at once, as the
// program may be about to sleep until input.
void WindowHost::presented() {
    trace("present");
    if (set_up_) return warp_if_pending();
    finish_setup();
    if (shown_frame_.changed()) present();
}

// What the first frame does not need waits until it is out.
void WindowHost::finish_setup() {
    set_up_ = true;
    SDL_SetWindowMinimumSize(window_, min_w_, min_h_);
    set_window_icon(window_);
    SDL_StopTextInput();  // keys are read as keys; no input method needed
    // Over the whole window, bars included, the driver's arrow is the only
    // pointer.
    SDL_ShowCursor(SDL_DISABLE);
    if (is_wayland()) {
        redraw_decoration(window_);
        decoration_redraw_us_ = monotonic_us() + kDecorationRedrawDelayUs;
    }
    warp_if_pending();
}

void WindowHost::close() {
    if (window_ == nullptr) return;
    set_window_open_for_signals(false);
    release_quit_signals();
    x11_writer_.close();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    if (trace_ != nullptr) {
        if (std::fclose(trace_) != 0) trace_failed(errno);
        trace_ = nullptr;
    }
}

// Opened without waiting: a FIFO that nobody reads is refused (ENXIO)
// rather than holding the start up; once open, writes wait as usual, so that
// a slow reader loses nothing.
void WindowHost::open_trace() {
    if (settings_.trace_path.empty()) return;
    const int fd =
        ::open(settings_.trace_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return trace_failed(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    trace_ = ::fdopen(fd, "w");
    if (trace_ == nullptr) {
        trace_failed(errno);
        ::close(fd);
        return;
    }
    std::setvbuf(trace_, nullptr, _IOLBF, 0);  // a watcher reads it while the program runs
}

void WindowHost::trace(const char* what) {
    if (trace_ != nullptr && std::fprintf(trace_, "%s %lld\n", what, static_cast<long long>(monotonic_us())) < 0)
        trace_failed(errno);
}

// The first write error of the trace is reported, once; the program runs on
// and the trace stays as far as it got.
void WindowHost::trace_failed(int error) {
    if (trace_error_reported_) return;
    trace_error_reported_ = true;
    const std::string shown = shown_text(settings_.trace_path, kShownPathBytes, true);
    const char* why = error == ENXIO ? "it is a FIFO that nobody reads" : std::strerror(error);
    std::fprintf(stderr, "vovorev: cannot write the trace file %s: %s\n", shown.c_str(), why);
}

// A failed present is said once on standard error; the program runs on.
void WindowHost::present_failed(const std::string& why) {
    if (present_error_reported_) return;
    present_error_reported_ = true;
    std::fprintf(stderr, "vovorev: the window could not show the screen (%s)\n", why.c_str());
}

// Windows that SDL has no surface for (8-bit and 30-bit X screens): the
// whole frame goes to the window through Xlib; see sdl_present.h.
void WindowHost::present_without_surface() {
    std::string why;
    if (!x11_writer_.is_open() && !x11_writer_.open(window_, why)) return present_failed(why);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    refit(w, h);
    composed_.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    compose_xrgb(composed_.data(), kScreenWidth, true);
    screen().take_dirty();  // the whole frame goes
    shown_frame_.note_shown();
    last_present_us_ = monotonic_us();
    if (!x11_writer_.present(composed_.data(), placement_, w, h, why)) return present_failed(why);
    presented();
}

void WindowHost::present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return present_without_surface();
    refit(surface->w, surface->h);
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    // What can differ from what the surface shows: the boxes drawn since the
    // last present, and the span from where the arrow was shown to where it
    // is now.
    DirtyBoxes boxes = screen().take_dirty();
    if (shown_frame_.pointer_changed()) boxes.add(shown_frame_.pointer_span_since());
    const bool all = shown_frame_.must_show_all();
    // A screen drawn anew all over (a new window state, which clears it
    // first) differs nearly everywhere: its picture written whole, as a
    // bare program would, without reading the window back to find what did
    // not change (the bars stay as they are).
    const bool picture = !all && covers_screen(boxes);
    shown_frame_.note_shown();
    last_present_us_ = monotonic_us();
    if (!all && boxes.empty()) return;

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return present_failed(SDL_GetError());
    WrittenBoxes written;
    if (direct) {
        const WindowPixels pixels{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->w,
                                  surface->h, format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u};
        written = all       ? present_all(pixels, placement_)
                  : picture ? present_picture(pixels, placement_)
                            : present_boxes(pixels, placement_, boxes);
    } else {
        std::string why;
        if (!present_any_format(surface, composed_, placement_, all, boxes, written, why)) {
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            return present_failed(why);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (written.count == 0) return;  // drawn again the same: nothing to show

    int updated = 0;
    if (all) {
        updated = SDL_UpdateWindowSurface(window_);
    } else {
        SDL_Rect rects[DirtyBoxes::kMaxBoxes];
        int n = 0;
        for (const PixelBox& b : written) rects[n++] = {b.left, b.top, b.right - b.left, b.bottom - b.top};
        // A picture goes on as whole rows of the window, the bars beside it
        // included (they still hold what they show): the X server copies
        // whole rows of the shared image as one block, but part of each row
        // through its general copy, which at 3840 x 2160 took longer for
        // the picture alone than the bare program's whole window.
        if (picture) rects[0] = {0, rects[0].y, surface->w, rects[0].h};
        updated = SDL_UpdateWindowSurfaceRects(window_, rects, n);
    }
    if (updated != 0) present_failed(SDL_GetError());
    presented();
}

void WindowHost::present_if_due(std::int64_t now) {
    // The first frame is the one the program has finished drawing when it
    // first waits for input, not the cleared screen it starts with.
    if (!set_up_ && !settings_.busy_poll) return;
    if (shown_frame_.changed() && now - last_present_us_ >= kPresentIntervalUs) present();
}

bool WindowHost::pump(std::int64_t now) {
    last_pump_us_ = now;
    SDL_Event e;
    bool input = false;
    while (SDL_PollEvent(&e)) input |= handle(e);
    settle_pointer();
    return input;
}

bool WindowHost::poll(bool waiting) {
    if (window_ == nullptr) return false;
    std::int64_t now = monotonic_us();
    if (decoration_redraw_us_ != 0 && now >= decoration_redraw_us_) {
        decoration_redraw_us_ = 0;
        redraw_decoration(window_);
    }
    if (settings_.busy_poll || !waiting) {
        bool input = false;
        if (settings_.busy_poll || now - last_pump_us_ >= kPumpIntervalUs) input = pump(now);
        present_if_due(now);
        return input;
    }
    // The program only polls: show what it drew, then sleep until something
    // happens.
    if (shown_frame_.changed()) present();
    warp_if_pending();
    SDL_Event e;
    const int got = wait_cap_ms_ > 0 ? SDL_WaitEventTimeout(&e, wait_cap_ms_) : SDL_WaitEvent(&e);
    if (got == 0 && SDL_PollEvent(&e) == 0) return false;
    bool input = handle(e);
    input |= pump(monotonic_us());                // and whatever came with it
    if (shown_frame_.must_show_all()) present();  // exposed or resized
    return input;
}

void WindowHost::wait(unsigned milliseconds) {
    if (window_ == nullptr) return;
    if (shown_frame_.changed()) present();
    warp_if_pending();
    trace("wait");
    const std::uint64_t until = SDL_GetTicks64() + milliseconds;
    for (;;) {
        const std::uint64_t now = SDL_GetTicks64();
        if (now >= until) break;
        SDL_Event e;
        if (settings_.busy_poll) {
            while (SDL_PollEvent(&e)) handle(e);
        } else if (SDL_WaitEventTimeout(&e, static_cast<int>(until - now)) != 0) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        settle_pointer();
        // The pointer keeps moving during a delay: show it.
        present_if_due(monotonic_us());
    }
    last_pump_us_ = monotonic_us();
    trace("waited");
}

void WindowHost::pointer_reset(int x, int y) {
    if (window_ == nullptr) return;
    // Done once the frame being drawn is out (the first one by
    // finish_setup), so that the warp's round trips to the X server do not
    // hold that frame up. Motion until then is from before the reset.
    deferred_reset_.hold(x, y);
}

void WindowHost::warp_if_pending() {
    if (!set_up_) return;
    deferred_reset_.release([this](int x, int y) {
        // Only a window the user is working in takes the pointer; one in
        // the background leaves the desktop's pointer where it is.
        if (can_warp_ && user_is_in_window()) warp_pointer_to(x, y);
    });
}

// The desktop pointer to the middle of screen pixel (sx, sy), and the
// driver's arrow there with it.
void WindowHost::warp_pointer_to(int sx, int sy) {
    int wx = 0, wy = 0;
    placement_.to_window(sx, sy, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
    // Motion that reached us before the warp, and the warp's own motion,
    // would only pull the driver's pointer away from where it is put; so
    // would a move taken before the first frame, while a reset waited.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    input::pointer(sx, sy);
}

// After the picture moved or grew in the window under a still pointer (the
// full-screen key, the window manager's maximise), the desktop pointer goes
// to the arrow, which keeps the screen pixel it had as the change began
// (for the full-screen key, as the key came: crossing events of the new
// size can come before the size does). A window manager can resize the
// window and move it in steps, and a warp goes to the window where the X
// server has it at that moment: each step warps again, until a pump sees
// no more change. A Wayland client may not move the pointer: there the
// compositor tells where its still pointer now is over the window, and the
// arrow goes under it.
void WindowHost::settle_pointer() {
    if (!pointer_unsettled_) {
        if (!toggled_) arrow_stays_ = false;  // the change is over
        return;
    }
    pointer_unsettled_ = false;
    if (!set_up_ || !can_warp_ || !kept_over_window_) return;
    warp_pointer_to(kept_x_, kept_y_);
}

// The window's size or place changes: the arrow's pixel as the change
// begins is the one it keeps.
void WindowHost::window_changing() {
    pointer_unsettled_ = true;
    if (!arrow_stays_) keep_arrow();
}

// Only a pointer over the window itself goes with the arrow: one on the
// window manager's frame may be resizing the window, and is left alone.
void WindowHost::keep_arrow() {
    arrow_stays_ = true;
    kept_x_ = mouse().x();
    kept_y_ = mouse().y();
    kept_over_window_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0;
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
    // The driver's arrow is the only pointer over the whole window: the
    // desktop's stays hidden over the black bars too, where the arrow waits
    // at the picture's nearest edge.
    int sx = 0, sy = 0;
    placement_.to_screen(wx, wy, sx, sy);
    input::pointer(sx, sy);
}

bool WindowHost::handle(const SDL_Event& e) {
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
                    refit(e.window.data1, e.window.data2);
                    window_changing();
                    toggled_ = false;  // what the full-screen key asked for, if anything
                    break;
                case SDL_WINDOWEVENT_MOVED: window_changing(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED: shown_frame_.show_all_again(); break;
                default: break;
            }
            return false;
        case SDL_MOUSEMOTION:
            if (deferred_reset_.pending()) return false;  // from before the reset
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

bool WindowHost::key_down(const SDL_KeyboardEvent& k) {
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

void WindowHost::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    shown_frame_.show_all_again();
    // Crossing events of the new size may move the driver before the size
    // change is seen: the arrow's pixel is taken now.
    keep_arrow();
    toggled_ = true;
}

}  // namespace

}  // namespace platform

// What the program looks up after loading this module (platform/start/host_select.cpp).
extern "C" platform::Host* vovorev_window_host() {
    static platform::WindowHost host;
    return &host;
}
