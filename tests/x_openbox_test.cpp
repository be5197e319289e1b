// The window under a real window manager, Debian's openbox, in a private
// Xvfb: closing it the ways a desktop offers, fullscreen and back, maximised
// by the window manager, and the smallest size it lets the user make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/window_pixel_tables.h"
#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace testing_program;

namespace {

class XOpenbox : public XWindow {
protected:
    void SetUp() override {
        XWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!have_program("openbox"))
            GTEST_SKIP() << "openbox is not installed, so the window cannot be tested under a window manager "
                            "(tools/setup.sh installs it)";
        ASSERT_TRUE(have_program("wmctrl")) << "wmctrl is missing (tools/setup.sh installs it)";
        std::string why;
        ASSERT_TRUE(wm.start(why)) << why;
    }
    void TearDown() override {
        program.reset();  // before the window manager goes
    }

    // The client window's place on the X screen and its size, from the X
    // server (xdotool's place is off by the frame under a reparenting
    // window manager).
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Box box() const {
        const std::string info = x.must({"xwininfo", "-id", program->window()});
        Box b;
        std::istringstream lines(info);
        std::string line;
        const auto value = [&](const char* key, int& out) {
            if (const auto at = line.find(key); at != std::string::npos)
                out = std::atoi(line.c_str() + at + std::strlen(key));
        };
        while (std::getline(lines, line)) {
            value("Absolute upper-left X:", b.x);
            value("Absolute upper-left Y:", b.y);
            value("Width:", b.w);
            value("Height:", b.h);
        }
        return b;
    }
    // Waits until the window has the size `want` says (a guard, not a
    // measurement); the last box seen.
    template <typename Want>
    Box await_box(const Want& want) const {
        const auto give_up = Clock::now() + kGuard;
        for (;;) {
            const Box b = box();
            if (want(b) || Clock::now() > give_up) return b;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The screen at `scale` centred in a window of w x h, and black bars
    // round it where there is room for them.
    void expect_centred(int w, int h, int scale, const std::string& what) {
        at = {(w - 640 * scale) / 2, (h - 480 * scale) / 2, scale};
        const auto problems = program->await([&](const Picture& p) {
            if (p.width != w || p.height != h)
                return std::vector<std::string>{"picture is " + std::to_string(p.width) + " x " +
                                                std::to_string(p.height)};
            std::vector<std::string> found = table_problems(p, kNormalPixels, at);
            const int right = at.left + 640 * scale, bottom = at.top + 480 * scale;
            const struct {
                int x, y;
            } bars[] = {{at.left - 1, h / 2}, {right, h / 2}, {w / 2, at.top - 1}, {w / 2, bottom}};
            for (const auto& b : bars)
                if (p.contains(b.x, b.y) && p.at(b.x, b.y) != palette_rgb(black))
                    found.push_back("bar pixel (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") not black");
            return found;
        });
        EXPECT_TRUE(problems.empty()) << what << ":\n" << joined(problems);
    }

    // The driver's arrow with its tip at screen pixel s, and the desktop
    // pointer (hidden) in the middle of that pixel's window pixels.
    void expect_arrow_and_pointer_at(Spot s, const std::string& what) {
        expect_screen(arrow_tip_on_white(s.x, s.y), what + ": the arrow");
        const Box b = box();
        int px = -1, py = -1;
        x.pointer(px, py);
        EXPECT_EQ(px, b.x + at.window_x(s.x) + (at.scale - 1) / 2) << what << ": the desktop pointer";
        EXPECT_EQ(py, b.y + at.window_y(s.y) + (at.scale - 1) / 2) << what << ": the desktop pointer";
    }

    // The program started at its default scale on a desktop where scale 2
    // does not fit with the window manager's frame: the window at scale 1,
    // it and its frame inside the `width` x `height` at the screen's top-left
    // (the screen, or its work area).
    void expect_scale_1_with_its_frame_within(int width, int height) {
        start_program(0);
        if (HasFatalFailure()) return;
        const Box b = await_box([](const Box& b) { return b.w == 640 && b.h == 480; });
        EXPECT_EQ(b.w, 640);
        EXPECT_EQ(b.h, 480);
        std::istringstream extents(x.must({"xprop", "-id", program->window(), "-notype", "_NET_FRAME_EXTENTS"}));
        std::string name;
        char comma = 0;
        int left = -1, right = -1, top = -1, bottom = -1;
        extents >> name >> comma >> left >> comma >> right >> comma >> top >> comma >> bottom;
        ASSERT_GT(top, 0) << "openbox's frame: " << extents.str();
        EXPECT_GE(b.y - top, 0) << "the title bar on the screen";
        EXPECT_LE(b.y + b.h + bottom, height) << "the frame's bottom within the " << height << " rows";
        EXPECT_GE(b.x - left, 0);
        EXPECT_LE(b.x + b.w + right, width);
        at = {0, 0, 1};
        expect_screen(kNormalPixels, "at scale 1");
        EXPECT_EQ(end_with_alt_f4(), 0);
        EXPECT_EQ(program->errors(), "");
    }

    WindowManager wm{x};
};

// The window manager's close button, its close request through wmctrl, and
// Alt+F4 (which openbox takes for itself) all end the program with 0.
TEST_F(XOpenbox, EveryWayOfClosingEndsWithStatus0) {
    const char* ways[] = {"close button", "wmctrl -c", "Alt+F4"};
    for (const std::string way : ways) {
        start_program(1);
        if (HasFatalFailure()) return;
        expect_screen(kNormalPixels, way + ": the normal state");
        if (way == "close button") {
            // The right-most button of openbox's title bar, 20 pixels high
            // above the client window.
            const Box b = box();
            x.must({"xdotool", "mousemove", std::to_string(b.x + b.w - 10), std::to_string(b.y - 10), "click", "1"});
        } else if (way == "wmctrl -c") {
            x.must({"wmctrl", "-i", "-c", program->window()});
        } else {
            key("alt+F4");
        }
        EXPECT_EQ(program->wait_exit(kGuard), 0) << way << ": " << program->errors();
    }
}

// Alt+Enter and F11 each switch to fullscreen (the whole 1600 x 1200 screen,
// the picture at scale 2 between black bars, the desktop pointer over the
// bars) and back to the window it was.
TEST_F(XOpenbox, FullscreenAndBack) {
    for (const std::string toggle : {"alt+Return", "F11"}) {
        start_program(1);
        if (HasFatalFailure()) return;
        expect_screen(kNormalPixels, toggle + ": the normal state");
        // The arrow keeps its screen pixel through the switch, and the
        // desktop pointer goes with it, with no mouse movement.
        const Spot before{200, 300};
        move(before.x, before.y);
        expect_arrow_and_pointer_at(before, toggle + ": before");
        key(toggle);
        Box b = await_box([](const Box& b) { return b.w == kDesktopWidth && b.h == kDesktopHeight; });
        EXPECT_EQ(b.x, 0) << toggle;
        EXPECT_EQ(b.y, 0) << toggle;
        EXPECT_EQ(b.w, kDesktopWidth) << toggle;
        EXPECT_EQ(b.h, kDesktopHeight) << toggle;
        expect_centred(kDesktopWidth, kDesktopHeight, 2, toggle + ": fullscreen");
        expect_arrow_and_pointer_at(before, toggle + ": fullscreen");
        key(toggle);
        b = await_box([](const Box& b) { return b.w == 640 && b.h == 480; });
        at = {0, 0, 1};
        expect_arrow_and_pointer_at(before, toggle + ": back in the window");
        key(toggle);
        b = await_box([](const Box& b) { return b.w == kDesktopWidth && b.h == kDesktopHeight; });
        expect_centred(kDesktopWidth, kDesktopHeight, 2, toggle + ": fullscreen again");
        // Over the top-left bar: the desktop's pointer, and the arrow on
        // the picture's top-left pixel (its white fill two rows down).
        x.must({"xdotool", "mousemove", "40", "40"});
        EXPECT_TRUE(x.await_pointer_shown(true)) << toggle << ": desktop pointer over the bar";
        const PixelCheck arrow_at_corner[] = {{1, 2, white, "arrow fill at the picture's top-left"},
                                              {2, 2, black, "arrow outline at the picture's top-left"}};
        expect_screen(arrow_at_corner, toggle + ": the arrow inside the picture");
        key(toggle);
        b = await_box([](const Box& b) { return b.w == 640 && b.h == 480; });
        EXPECT_EQ(b.w, 640) << toggle;
        EXPECT_EQ(b.h, 480) << toggle;
        at = {0, 0, 1};
        program->move_to_window_pixel(320, 240);
        expect_screen(kNormalPixels, toggle + ": the window again");
        EXPECT_EQ(end_with_alt_f4(), 0) << toggle;
    }
}

TEST_F(XOpenbox, FullscreenOptionStartsFullscreen) {
    start_program(1, {}, {"--fullscreen"});
    if (HasFatalFailure()) return;
    const Box b = await_box([](const Box& b) { return b.w == kDesktopWidth && b.h == kDesktopHeight; });
    EXPECT_EQ(b.w, kDesktopWidth);
    EXPECT_EQ(b.h, kDesktopHeight);
    expect_centred(kDesktopWidth, kDesktopHeight, 2, "started fullscreen");
    key("F11");
    const Box back = await_box([](const Box& b) { return b.w == 640 && b.h == 480; });
    EXPECT_EQ(back.w, 640);
    EXPECT_EQ(end_with_alt_f4(), 0);
}

// Maximised by the window manager, the window is the desktop less the
// frame; the picture takes the largest whole scale, every window pixel of
// a screen pixel the same colour, with black bars round it.
TEST_F(XOpenbox, MaximisedKeepsSharpWholeScaling) {
    start_program(1);
    if (HasFatalFailure()) return;
    expect_screen(kNormalPixels, "the normal state");
    move(kCentre.x, kCentre.y);
    expect_arrow_and_pointer_at(kCentre, "before maximising");
    x.must({"wmctrl", "-i", "-r", program->window(), "-b", "add,maximized_vert,maximized_horz"});
    const Box b = await_box([](const Box& b) { return b.w > 1280 && b.h > 960; });
    ASSERT_GT(b.w, 1280);
    ASSERT_GT(b.h, 960);
    EXPECT_LT(b.h, kDesktopHeight) << "the title bar stays";
    // The window grew under the still pointer: the arrow is under it. The
    // window's place is read again each time: a window manager still
    // starting when the window opened can frame and move it after it grew.
    const auto problems = program->await([&](const Picture& p) {
        const Box now = box();
        at = {(now.w - 1280) / 2, (now.h - 960) / 2, 2};
        int px = 0, py = 0;
        x.pointer(px, py);
        const int sx = (px - now.x - at.left) / 2, sy = (py - now.y - at.top) / 2;
        const std::vector<PixelCheck> tip = arrow_tip_on_white(sx, sy);
        return table_problems(p, tip.data(), tip.size(), at);
    });
    EXPECT_TRUE(problems.empty()) << "maximised under a still pointer, the arrow under it:\n" << joined(problems);
    program->move_to_window_pixel(b.w / 2, b.h / 2);
    expect_centred(b.w, b.h, 2, "maximised " + std::to_string(b.w) + " x " + std::to_string(b.h));
    EXPECT_EQ(end_with_alt_f4(), 0);
}

// The user cannot make the window smaller than the screen's 640 x 480.
TEST_F(XOpenbox, WindowIsNeverSmallerThanTheScreen) {
    start_program(1);
    if (HasFatalFailure()) return;
    expect_screen(kNormalPixels, "the normal state");
    x.must({"xdotool", "windowsize", program->window(), "1000", "800"});
    const Box large = await_box([](const Box& b) { return b.w == 1000 && b.h == 800; });
    ASSERT_EQ(large.w, 1000);
    x.must({"xdotool", "windowsize", program->window(), "300", "200"});
    const Box b = await_box([](const Box& b) { return b.w != 1000; });
    EXPECT_EQ(b.w, 640);
    EXPECT_EQ(b.h, 480);
    program->move_to_window_pixel(320, 240);
    at = {0, 0, 1};
    expect_screen(kNormalPixels, "at the smallest size");
    EXPECT_EQ(end_with_alt_f4(), 0);
}

// A pointer already resting over the window as it opens (at its centre, as
// after a run ended with the keyboard, or anywhere else over it): the
// program's mouse reset puts the pointer at the centre, and the arrow shows
// there from the first frame, with no mouse movement.
TEST_F(XOpenbox, ArrowShowsWhenThePointerRestsOverTheOpeningWindow) {
    // The window opens at scale 2 centred on the 1600 x 1200 screen, so
    // about (160..1440, 140..1100).
    const struct { int x, y; } resting[] = {{800, 600}, {400, 300}, {1300, 1000}};
    for (const auto& r : resting) {
        const std::string what = "pointer resting at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
        x.must({"xdotool", "mousemove", std::to_string(r.x), std::to_string(r.y)});
        start_program(0);
        if (HasFatalFailure()) return;
        at = {0, 0, 2};
        expect_arrow_and_pointer_at(kCentre, what);
        EXPECT_EQ(end_with_alt_f4(), 0) << what;
    }
}

// A desktop where scale 2 fits only without the window manager's frame (a
// title bar of 20 rows): the default is the largest scale that fits with
// it, the whole frame on the screen.
using XOpenboxLowDesktop = OnDesktopOf<XOpenbox, 1400, 975>;

TEST_F(XOpenboxLowDesktop, DefaultScaleFitsTheDesktopWithTheFrame) { expect_scale_1_with_its_frame_within(1400, 975); }

// A task bar of 120 rows at the bottom of a 1400 x 1100 screen: the work
// area is 980 rows, where scale 2 (960) fits but not with its frame. The
// default is scale 1, the window and its frame inside the work area.
using XOpenboxWithPanel = OnDesktopOf<XOpenbox, 1400, 1100>;

TEST_F(XOpenboxWithPanel, DefaultScaleFitsTheWorkAreaWithTheFrame) {
    std::string why;
    ASSERT_TRUE(wm.add_panel(120, why)) << why;
    expect_scale_1_with_its_frame_within(1400, 980);
}

}  // namespace
