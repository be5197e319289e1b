// The fixture of the X window tests: a private Xvfb for each test, the
// program in it, and input and checks in screen pixels of the program.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/window_pixel_tables.h"
#include "tests/x_session.h"

namespace xsession {

// The X screen: room for a window at scale 2 with desktop around it.
constexpr int kDesktopWidth = 1600, kDesktopHeight = 1200;

template <typename Base>
class XFixture : public Base {
protected:
    void SetUp() override {
        if (!have_program("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed, so the program cannot be tested in a real X window "
                            "(tools/setup.sh installs it)";
        for (const char* tool : {"xdotool", "xwd", "convert"})
            ASSERT_TRUE(have_program(tool)) << tool << " is missing (tools/setup.sh installs it)";
        ASSERT_EQ(x.tool({python_with_xlib(), "-c", "import Xlib"}).status, 0)
            << "python3-xlib is missing (tools/setup.sh installs it)";
        std::string why;
        ASSERT_TRUE(x.start(desktop_width(), desktop_height(), why, screen_depth())) << why;
    }
    // The X screen's depth in bits, and its size.
    virtual int screen_depth() const { return 24; }
    virtual int desktop_width() const { return kDesktopWidth; }
    virtual int desktop_height() const { return kDesktopHeight; }
    void TearDown() override {
        program.reset();
        std::remove(trace_path.c_str());
    }

    // Starts the program at `scale` (0: no VOVOREV_SCALE) with more settings.
    // It writes its trace (what it handled, waited for and presented, in
    // order) to trace_path.
    void start_program(int scale, Env env = {}, const std::vector<std::string>& args = {}) {
        if (scale > 0) env["VOVOREV_SCALE"] = std::to_string(scale);
        trace_path = ::testing::TempDir() + "vovorev-x-" + std::to_string(getpid()) + ".trace";
        std::remove(trace_path.c_str());
        env.emplace("VOVOREV_TRACE", trace_path);
        program = std::make_unique<XProgram>(x);
        program->stderr_reader_gone = stderr_reader_gone;
        std::string why;
        ASSERT_TRUE(program->start(env, why, args)) << why;
        at = {0, 0, scale > 0 ? scale : 1};
    }

    // Input at screen pixels of the program. Positions go to the last window
    // pixel of the screen pixel: with a scale of 2 the odd one, so a host
    // that rounded instead of cutting would land one pixel further on.
    int window_x(int sx) const { return at.window_x(sx) + at.scale - 1; }
    int window_y(int sy) const { return at.window_y(sy) + at.scale - 1; }
    void move(int sx, int sy) const { program->move_to_window_pixel(window_x(sx), window_y(sy)); }
    void click(int sx, int sy) const {
        program->xdotool({"mousemove", "--window", program->window(), std::to_string(window_x(sx)),
                          std::to_string(window_y(sy)), "click", "1"});
    }
    void key(const std::string& keys) const { program->xdotool({"key", keys}); }
    // Alt+F4, as a user ends the program; the status it ended with, or -1
    // when it did not end within `limit`.
    int end_with_alt_f4(std::chrono::milliseconds limit = kGuard) const {
        key("alt+F4");
        return program->wait_exit(limit);
    }

    // Waits for the rows to hold in the window's picture; a test failure
    // naming the rows that did not when the guard runs out.
    template <typename Rows>
    void expect_screen(const Rows& rows, const std::string& what) const {
        const auto problems =
            program->await([&](const Picture& p) { return table_problems(p, std::data(rows), std::size(rows), at); });
        EXPECT_TRUE(problems.empty()) << what << ":\n" << joined(problems);
    }

    // The X pointer is at the middle of the window pixels of screen pixel
    // (sx, sy), where the host puts it when the driver resets.
    void expect_pointer_at(int sx, int sy, const std::string& what) const {
        int wx = 0, wy = 0, ww = 0, wh = 0, px = -1, py = -1;
        program->geometry(wx, wy, ww, wh);
        x.pointer(px, py);
        EXPECT_EQ(px, wx + at.window_x(sx) + (at.scale - 1) / 2) << what;
        EXPECT_EQ(py, wy + at.window_y(sy) + (at.scale - 1) / 2) << what;
    }

    // The event names of the trace so far ("input", "present", "wait",
    // "waited", "quit", ...), oldest first.
    std::vector<std::string> trace_events() const {
        std::vector<std::string> events;
        std::ifstream in(trace_path);
        for (std::string line; std::getline(in, line);) events.push_back(line.substr(0, line.find(' ')));
        return events;
    }
    // Waits (up to the guard) until the trace holds `n` more `event`s than
    // `already`; false when the guard ran out.
    bool await_trace(const std::string& event, long n, long already = 0) const {
        const auto give_up = Clock::now() + kGuard;
        for (;;) {
            const auto events = trace_events();
            if (std::count(events.begin(), events.end(), event) >= already + n) return true;
            if (Clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    long trace_count(const std::string& event) const {
        const auto events = trace_events();
        return std::count(events.begin(), events.end(), event);
    }

    XServer x;
    std::unique_ptr<XProgram> program;
    bool stderr_reader_gone = false;  // for the next start_program (XProgram::stderr_reader_gone)
    ScreenInWindow at;
    std::string trace_path;
};

using XWindow = XFixture<::testing::Test>;
using XWindowAtScale = XFixture<::testing::TestWithParam<int>>;

// A fixture on an X screen of Width x Height instead.
template <typename Fixture, int Width, int Height>
class OnDesktopOf : public Fixture {
protected:
    int desktop_width() const override { return Width; }
    int desktop_height() const override { return Height; }
};

// ---- places and pixels of the program that several X tests use ----
namespace places {
using testing_program::PixelCheck;
using namespace testing_program::pixel_colour;

// A caption button or the icon, in screen pixels, per window state.
struct Spot {
    int x, y;
};
inline constexpr Spot kNormalMinimise{456, 125}, kNormalMaximise{477, 125}, kNormalClose{500, 125};
inline constexpr Spot kMaximisedMinimise{584, 11}, kMaximisedRestore{605, 11}, kMaximisedClose{628, 11};
inline constexpr Spot kMinimisedRestore{311, 460}, kMinimisedMaximise{332, 460};
inline constexpr Spot kMaximisedIcon{11, 11}, kMinimisedIcon{225, 460};
// A press here means nothing to the main loop or the open menu in any state.
inline constexpr Spot kNowhere{600, 400};
// Where a repaint puts the pointer.
inline constexpr Spot kCentre{320, 240};

inline const PixelCheck kMenuWaitsForTheButton[] = {
    {138, 117, black, "icon pushed in: black top-left"},
    {134, 156, grey, "no menu panel yet: it waits for the held button to come up"},
};
inline const PixelCheck kNormalMenuOpen[] = {
    {134, 156, white, "menu panel's top-left, under the icon"},
    {138, 117, white, "icon raised again"},
};
inline const PixelCheck kMaximisedMenuOpen[] = {{2, 42, white, "menu panel's top-left, maximised"}};
inline const PixelCheck kMinimisedMenuOpen[] = {{216, 236, white, "menu panel's top-left, above the strip"}};
// The notice beside the menu in the normal state, and the client area it
// covers once it is gone.
inline const PixelCheck kNoticeShown[] = {
    {313, 200, white, "notice's left edge"},
    {423, 200, black, "notice's right edge"},
    {400, 230, grey, "notice's face"},
    {134, 156, white, "menu panel still open"},
};
inline const PixelCheck kNoticeGone[] = {
    {313, 200, white, "client area where the notice was"},
    {423, 200, white, "client area where the notice was"},
    {400, 230, white, "client area where the notice was"},
    {134, 156, white, "menu panel still open"},
};

}  // namespace places

}  // namespace xsession
