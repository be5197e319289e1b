// The built program in a real X server: a private Xvfb (24-bit, no window
// manager), the program's window in it, input through xdotool (the XTEST
// extension, so events come from the server as a user's would), pictures of
// the window through xwd and ImageMagick, and tests/x_helper.py for what
// needs python3-xlib (the window manager's close request, the pointer's
// shape). Everything started here is ended in the destructors.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/window_pixel_tables.h"

namespace xsession {

using Clock = std::chrono::steady_clock;
using Env = std::map<std::string, std::string>;  // an empty value removes the variable

// What a finished tool run printed on standard output, and its status.
struct ToolRun {
    int status = -1;
    std::string out;
};

// A window picture, 8-bit RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // 0xRRGGBB of a pixel.
    std::uint32_t at(int x, int y) const;
    bool write_ppm(const std::filesystem::path& p) const;
};

// 0xRRGGBB of a palette colour, as the program shows it.
std::uint32_t palette_rgb(int colour);

// Where the 640 x 480 screen sits in the window: screen pixel (x, y) is
// window pixels (left + scale*x .. left + scale*x + scale-1, likewise y).
struct ScreenInWindow {
    int left = 0, top = 0, scale = 1;
    int window_x(int sx) const { return left + scale * sx; }
    int window_y(int sy) const { return top + scale * sy; }
};

// A private X server. start() fails only when Xvfb cannot be run at all.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Starts Xvfb on a display number of its own choosing (-displayfd), a
    // width x height screen of `depth` bits (8, 15, 16, 24, 30), no window
    // manager.
    bool start(int width, int height, std::string& why, int depth = 24);
    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }
    // Ends the server at once, as a crash would (the display is lost).
    void end();
    // Runs an X tool against this display and waits for it (a guard of
    // 30 s, not a measurement).
    ToolRun tool(const std::vector<std::string>& argv, const std::string& stdin_text = "") const;
    // Like tool(), and adds a test failure when the status is not 0.
    std::string must(const std::vector<std::string>& argv) const;

    // The pointer's place on the X screen.
    void pointer(int& x, int& y) const;
    // Whether the X server shows a pointer (a visible cursor image).
    // Waits up to the guard for `shown` and returns what it saw last.
    bool await_pointer_shown(bool shown) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

// True when `name` is found on PATH (or is an existing path).
bool have_program(const std::string& name);
// The Python that has python3-xlib: Debian's own first.
std::string python_with_xlib();
std::filesystem::path helper_script();

// The program's window in an XServer.
class XProgram {
public:
    explicit XProgram(const XServer& x) : x_(x) {}
    XProgram(const XProgram&) = delete;
    XProgram& operator=(const XProgram&) = delete;
    ~XProgram();

    // Starts the built program with `env` over this process's environment
    // (DISPLAY set to the server; other displays removed) and `args` on its
    // command line, and waits for its
    // window to be mapped and shown, then gives it the keyboard focus.
    bool start(const Env& env, std::string& why, const std::vector<std::string>& args = {});
    // Only starts it (in its own folder), waiting for nothing.
    bool launch(const Env& env, const std::vector<std::string>& args = {});
    pid_t pid() const { return pid_; }
    const std::string& window() const { return window_; }
    // The program's own temporary folder, its current directory.
    const std::filesystem::path& folder() const { return dir_; }

    // The window's place and size on the X screen, asked anew.
    void geometry(int& x, int& y, int& w, int& h) const;
    // Runs xdotool with these arguments.
    void xdotool(const std::vector<std::string>& args) const;
    // Moves the X pointer to window pixel (wx, wy).
    void move_to_window_pixel(int wx, int wy) const;

    Picture picture() const;

    // Takes pictures until `problems` finds nothing wrong or the guard runs
    // out; returns the problems of the last picture (empty when all held).
    using Check = std::function<std::vector<std::string>(const Picture&)>;
    std::vector<std::string> await(const Check& problems) const;

    // Waits for the program to end (guard `limit`); the exit status, or -1
    // when it did not exit by itself in time (then it is killed). `ended`
    // gets the moment the end was seen (polled every millisecond).
    int wait_exit(std::chrono::milliseconds limit, Clock::time_point* ended = nullptr);
    // What the program wrote on standard error so far.
    std::string errors() const;

    // Set before start(): the program's standard error is a pipe whose
    // reader has already gone (errors() stays empty).
    bool stderr_reader_gone = false;

private:
    bool await_window(std::string& why);

    const XServer& x_;
    pid_t pid_ = -1;
    std::string window_;
    std::filesystem::path dir_;
};

// A window's pixels as the X server stores them (not as RGB): what the
// server's GetImage gives, with the masks of the window's visual.
struct RawPicture {
    int depth = 0, bits_per_pixel = 0, width = 0, height = 0;
    std::uint32_t red_mask = 0, green_mask = 0, blue_mask = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The value a TrueColor visual with these masks stores for 0xRRGGBB:
    // each channel the nearest of the levels its mask holds, as the server
    // picks for XAllocColor (and as SDL_MapRGB gives for the palette's
    // channel values 0x00, 0x55, 0xAA, 0xFF, where cutting and rounding
    // agree at every channel width from 2 to 10 bits).
    std::uint32_t stored(std::uint32_t rgb) const;
    // 0xRRGGBB of a stored value (each level spread over 0..255).
    std::uint32_t rgb(std::uint32_t value) const;
    bool write_ppm(const std::filesystem::path& p) const;
};
RawPicture raw_picture(const XServer& x, const std::string& window);

// The window manager's close request (WM_DELETE_WINDOW), as a desktop sends
// it when the user closes a window, from a helper that is connected and
// ready before the moment counts, so Python's start-up is not timed.
class CloseRequest {
public:
    explicit CloseRequest(const XServer& x) : x_(x) {}
    CloseRequest(const CloseRequest&) = delete;
    CloseRequest& operator=(const CloseRequest&) = delete;
    ~CloseRequest();

    // Starts the helper for `window` and waits until it is connected.
    bool prepare(const std::string& window, std::string& why);
    // Sends the request; returns the moment just before it was sent.
    Clock::time_point send();

private:
    const XServer& x_;
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};

// Debian's openbox managing an XServer's windows (decorations, close
// button, maximise, fullscreen, Alt+F4), with its own default settings.
class WindowManager {
public:
    explicit WindowManager(const XServer& x) : x_(x) {}
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    // Starts openbox and waits until it says it manages the screen.
    bool start(std::string& why);
    // A panel `height` rows tall along the bottom of the screen, as a task
    // bar reserves them; waits until the work area leaves them out.
    bool add_panel(int height, std::string& why);

private:
    const XServer& x_;
    pid_t pid_ = -1;
    pid_t panel_ = -1;
};

// A Wayland compositor, Debian's weston, nested in an XServer: its output is
// an X window, so pictures of the X screen show what it composes, and
// xdotool input into that window reaches its clients. Its runtime folder
// (XDG_RUNTIME_DIR) and socket are its own.
class Weston {
public:
    explicit Weston(const XServer& x) : x_(x) {}
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;
    ~Weston();

    // Starts weston with an output of width x height logical pixels at
    // output scale `scale` (width * scale x height * scale pixels of the X
    // screen) at its top-left corner, and waits for its socket and its
    // output window. Its renderer: pixman (no OpenGL), or with `gl` its
    // default GL renderer (on Mesa's software EGL in Xvfb).
    bool start(int width, int height, std::string& why, int scale = 1, bool gl = false);
    const std::string& runtime_dir() const { return runtime_dir_; }
    const std::string& socket() const { return socket_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The X window that shows weston's output.
    const std::string& output_window() const { return window_; }
    // Ends the compositor at once, as a crash would.
    void end();

private:
    const XServer& x_;
    pid_t pid_ = -1;
    std::string runtime_dir_, socket_, window_;
    int width_ = 0, height_ = 0;
};

// The built program as a native Wayland client of a Weston (DISPLAY unset).
// Pictures are of the whole X screen; `screen()` says where the program's
// 640 x 480 screen was found in them.
class WaylandProgram {
public:
    WaylandProgram(const XServer& x, const Weston& weston) : x_(x), weston_(weston) {}
    WaylandProgram(const WaylandProgram&) = delete;
    WaylandProgram& operator=(const WaylandProgram&) = delete;
    ~WaylandProgram();

    // Starts the program at scale 1 with `env` over this process's
    // environment and waits until the screen `first` shows somewhere on the
    // X screen (the compositor places the window where it likes), each
    // screen pixel as `pixels` x `pixels` X screen pixels.
    bool start(const Env& env, const testing_program::PixelCheck* first, std::size_t n, std::string& why,
               int pixels = 1);
    pid_t pid() const { return pid_; }
    const ScreenInWindow& screen() const { return at_; }

    Picture picture() const;
    using Check = std::function<std::vector<std::string>(const Picture&)>;
    std::vector<std::string> await(const Check& problems) const;
    // Moves the X pointer to (x, y) of the X screen and waits until the
    // program has read the move (at once when the pointer is already there).
    void move_to(int x, int y) const;
    int wait_exit(std::chrono::milliseconds limit);
    std::string errors() const;

private:
    const XServer& x_;
    const Weston& weston_;
    pid_t pid_ = -1;
    std::filesystem::path dir_;
    ScreenInWindow at_;
};

// Where in `p` the rows of a table hold with the screen at `scale` (every
// window pixel of each row's screen pixel): true and the place in `at` when
// found exactly once.
bool find_screen(const Picture& p, const testing_program::PixelCheck* rows, std::size_t n, ScreenInWindow& at,
                 int scale = 1);

// Problems of a picture against rows of a pixel table, the screen placed as
// `at` says: one line per wrong window pixel (the first of each row).
std::vector<std::string> table_problems(const Picture& p, const testing_program::PixelCheck* rows, std::size_t n,
                                        const ScreenInWindow& at);
template <std::size_t N>
std::vector<std::string> table_problems(const Picture& p, const testing_program::PixelCheck (&rows)[N],
                                        const ScreenInWindow& at) {
    return table_problems(p, rows, N, at);
}
// The problems joined into one message.
std::string joined(const std::vector<std::string>& problems);

// True when the driver's arrow drawn at screen pixel (x, y) would cover a
// pixel of the table.
bool arrow_covers(const testing_program::PixelCheck* rows, std::size_t n, int x, int y);
template <std::size_t N>
bool arrow_covers(const testing_program::PixelCheck (&rows)[N], int x, int y) {
    return arrow_covers(rows, N, x, y);
}

// The tip of the driver's arrow with its hot spot at (x, y) over a white
// background: the black tip pixel with white to its left, above and to its
// right, and black below and below-right. No other place of the arrow looks
// like that, so the rows hold only when the arrow is exactly there.
std::vector<testing_program::PixelCheck> arrow_tip_on_white(int x, int y);

// The guard for every wait on the program (a limit against a hang, not a
// measurement).
constexpr std::chrono::seconds kGuard{10};

}  // namespace xsession
