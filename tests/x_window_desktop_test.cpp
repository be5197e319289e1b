// The window as a desktop user meets it, in a real X server: the scale
// setting and its bad values, resizing with the picture kept whole-scaled
// and centred between black bars, and the X pointer hidden over the whole
// window (the driver's arrow stands in for it) but shown on the desktop.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/present/scaling.h"
#include "tests/window_pixel_tables.h"
#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using testing_program::kMaximisedPixels;
using testing_program::kNormalPixels;
using testing_program::PixelCheck;
using namespace testing_program::pixel_colour;

namespace {

// A 1600 x 1200 desktop fits the window at scale 2 and no more.
constexpr int kDefaultScale = 2;

}  // namespace

TEST_F(XWindow, BadScaleValuesWarnOnceAndTakeTheDefault) {
    for (const char* value : {"abc", "0", "1000", "17", "-2", "2x", " 1"}) {
        start_program(0, {{"VOVOREV_SCALE", value}});
        if (HasFatalFailure()) return;
        int wx = 0, wy = 0, ww = 0, wh = 0;
        program->geometry(wx, wy, ww, wh);
        EXPECT_EQ(ww, 640 * kDefaultScale) << value;
        EXPECT_EQ(wh, 480 * kDefaultScale) << value;
        at.scale = kDefaultScale;
        expect_screen(kNormalPixels, std::string("VOVOREV_SCALE=") + value);
        EXPECT_EQ(end_with_alt_f4(), 0) << value;
        const std::string err = program->errors();
        const std::regex one_warning("vovorev: VOVOREV_SCALE=\"" +
                                     std::regex_replace(value, std::regex("[^a-z0-9]"), "\\$&") + "\" [^\n]*using " +
                                     std::to_string(kDefaultScale) + "[^\n]*\n");
        EXPECT_TRUE(std::regex_match(err, one_warning)) << "VOVOREV_SCALE=" << value << ": '" << err << "'";
    }
    // Without the setting, the default and no word about it.
    start_program(0);
    if (HasFatalFailure()) return;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    program->geometry(wx, wy, ww, wh);
    EXPECT_EQ(ww, 640 * kDefaultScale);
    EXPECT_EQ(end_with_alt_f4(), 0);
    EXPECT_EQ(program->errors(), "");
}

// A scale too large for the desktop: one warning and the largest that fits.
// The --scale option does the same and wins over VOVOREV_SCALE.
TEST_F(XWindow, ScaleLargerThanTheDesktopTakesTheLargestThatFits) {
    struct Case {
        Env env;
        std::vector<std::string> args;
        int scale;
        std::string warning;
    };
    const std::string too_large =
        "vovorev: scale %d does not fit the desktop (1600 x 1200 usable); using 2, the "
        "largest that fits\n";
    const auto warning = [&](int scale) {
        char text[160];
        std::snprintf(text, sizeof text, too_large.c_str(), scale);
        return std::string(text);
    };
    // clang-format off
    const Case cases[] = {
        {{{"VOVOREV_SCALE", "3"}}, {}, 2, warning(3)},
        {{{"VOVOREV_SCALE", "16"}}, {}, 2, warning(16)},
        {{}, {"--scale", "5"}, 2, warning(5)},
        {{{"VOVOREV_SCALE", "2"}}, {"--scale=1"}, 1, ""},
        {{{"VOVOREV_SCALE", "abc"}}, {"--scale", "1"}, 1, ""},
        {{{"VOVOREV_SCALE", "1"}}, {"--scale=7"}, 2, warning(7)},
    };
    // clang-format on
    for (const Case& c : cases) {
        start_program(0, c.env, c.args);
        if (HasFatalFailure()) return;
        int wx = 0, wy = 0, ww = 0, wh = 0;
        program->geometry(wx, wy, ww, wh);
        EXPECT_EQ(ww, 640 * c.scale) << c.warning;
        EXPECT_EQ(wh, 480 * c.scale) << c.warning;
        at = {0, 0, c.scale};
        expect_screen(kNormalPixels, "at scale " + std::to_string(c.scale));
        EXPECT_EQ(end_with_alt_f4(), 0);
        EXPECT_EQ(program->errors(), c.warning);
    }
}

// Resized, the window shows the screen at the largest whole scale that
// fits, centred, with black bars around; presses land where the picture is.
TEST_F(XWindow, ResizedWindowKeepsTheScreenWholeAndCentred) {
    start_program(1);
    if (HasFatalFailure()) return;
    // Maximised, the screen's last column and row are grey, so the black
    // bars beyond them show exactly where the picture ends. (A press made
    // before the program has shown its first frame is wiped by its mouse
    // reset, as a driver reset does: wait for that frame.)
    expect_screen(kNormalPixels, "the normal state");
    click(kNormalMaximise.x, kNormalMaximise.y);
    expect_screen(kMaximisedPixels, "maximised");

    struct Size {
        int w, h;
        ScreenInWindow picture;
    };
    const Size sizes[] = {
        {1000, 700, {180, 110, 1}},  // bars all round
        {1300, 1000, {10, 20, 2}},   // scale 2 with narrow bars
        {700, 1000, {30, 260, 1}},   // tall: wide bars above and below
        {1280, 960, {0, 0, 2}},      // exactly scale 2: no bars
    };
    // Pictures of a window show only what lies on the desktop: room for
    // the largest size.
    program->xdotool({"windowmove", program->window(), "0", "0"});
    for (const Size& s : sizes) {
        const std::string what = std::to_string(s.w) + " x " + std::to_string(s.h);
        program->xdotool({"windowsize", program->window(), std::to_string(s.w), std::to_string(s.h)});
        at = s.picture;
        // The X pointer, left where it was on the desktop, may now be off
        // the window and put the arrow on the picture's edge: park it.
        program->move_to_window_pixel(at.window_x(kCentre.x), at.window_y(kCentre.y));
        const int right = at.window_x(640), bottom = at.window_y(480);
        const auto problems = program->await([&](const Picture& p) {
            std::vector<std::string> found;
            if (p.width != s.w || p.height != s.h)
                return std::vector<std::string>{"window is " + std::to_string(p.width) + " x " +
                                                std::to_string(p.height)};
            found = table_problems(p, kMaximisedPixels, at);
            // The bars: black next to the picture's grey right and bottom edges.
            const struct {
                int x, y;
            } bars[] = {
                {right, at.window_y(300)}, {at.window_x(320), bottom}, {right, bottom}, {0, 0}, {s.w - 1, s.h - 1}};
            for (const auto& b : bars)
                if (b.x < s.w && b.y < s.h && (b.x >= right || b.y >= bottom || b.x < at.left || b.y < at.top) &&
                    p.at(b.x, b.y) != palette_rgb(testing_program::black))
                    found.push_back("bar pixel (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") not black");
            return found;
        });
        EXPECT_TRUE(problems.empty()) << what << ":\n" << joined(problems);
    }

    // A press at the picture's new place: restore, then the close button.
    program->xdotool({"windowsize", program->window(), "1000", "700"});
    at = {180, 110, 1};
    program->move_to_window_pixel(at.window_x(kCentre.x), at.window_y(kCentre.y));
    expect_screen(kMaximisedPixels, "back at 1000 x 700");
    click(kMaximisedRestore.x, kMaximisedRestore.y);
    expect_screen(kNormalPixels, "restored in the resized window");
    expect_pointer_at(kCentre.x, kCentre.y, "the repaint's pointer in the resized window");
    click(kNormalClose.x, kNormalClose.y);
    EXPECT_EQ(program->wait_exit(kGuard), 0);
}

// One pointer at a time: over the picture only the driver's arrow; over the
// black bars, where the arrow stays on the picture's nearest edge, and
// outside the window the desktop's pointer shows.
TEST_F(XWindow, HostPointerHiddenOverThePictureOnly) {
    start_program(1);
    if (HasFatalFailure()) return;
    expect_screen(kNormalPixels, "the normal state");
    program->xdotool({"windowsize", program->window(), "1000", "700"});
    at = {180, 110, 1};
    expect_screen(kNormalPixels, "at 1000 x 700");

    struct Place {
        int wx, wy;  // window pixel; negative: on the desktop outside the window
        bool shown;
        const char* what;
    };
    const Place places[] = {
        {500, 350, false, "over the picture"},
        {50, 350, true, "over the bar left of the picture"},
        {600, 300, false, "over the picture again"},
        {-20, -20, true, "outside the window"},
        {181, 111, false, "the picture's first pixels"},
        {179, 111, true, "just left of the picture"},
        {990, 690, true, "the bars' bottom-right corner"},
    };
    for (const Place& p : places) {
        if (p.wx < 0)
            program->xdotool({"mousemove", "10", "10"});  // the window is in the middle of the desktop
        else
            program->move_to_window_pixel(p.wx, p.wy);
        EXPECT_EQ(x.await_pointer_shown(p.shown), p.shown) << p.what;
    }
    EXPECT_EQ(end_with_alt_f4(), 0) << program->errors();
}

// Over a bar the arrow stands on the picture's nearest edge pixel: left of
// the picture on column 0, below it on the last row.
TEST_F(XWindow, ArrowStaysInsideThePictureOverTheBars) {
    start_program(1);
    if (HasFatalFailure()) return;
    expect_screen(kNormalPixels, "the normal state");
    program->xdotool({"windowsize", program->window(), "1000", "700"});
    at = {180, 110, 1};
    // The picture in its new place first: a click sent before the program
    // has laid it out anew would land where the picture no longer is.
    expect_screen(kNormalPixels, "the normal state, centred in the larger window");
    click(kNormalMaximise.x, kNormalMaximise.y);
    expect_screen(kMaximisedPixels, "maximised");
    // Left of the picture: the arrow's hot spot on column 0, so its fill
    // covers the frame's column 1 and its outline the client area's first
    // column three rows down.
    program->move_to_window_pixel(60, at.window_y(240));
    const PixelCheck on_left_edge[] = {{1, 242, white, "arrow fill over the frame"},
                                       {3, 243, black, "arrow outline over the client area"},
                                       {3, 240, white, "client area beside the arrow's tip"}};
    expect_screen(on_left_edge, "over the left bar");
    program->move_to_window_pixel(at.window_x(320), 690);
    const PixelCheck on_bottom_edge[] = {{320, 479, black, "arrow tip on the last row"},
                                         {321, 479, grey, "last row beside the tip"},
                                         {3, 243, white, "no arrow left at the left edge"}};
    expect_screen(on_bottom_edge, "over the bottom bar");
    EXPECT_EQ(end_with_alt_f4(), 0) << program->errors();
}

// Print Screen writes the screen without the pointer as the PNG a script's
// snap writes of the same screen, under a time-stamped name in the current
// folder, and says where on standard error; the program never sees the key.
TEST_F(XWindow, PrintScreenSavesTheScreenAsSnapDoes) {
    namespace fs = std::filesystem;
    // The reference: the same screen from a headless run's snap.
    start_program(1);
    if (HasFatalFailure()) return;
    const fs::path script = program->folder() / "menu.script";
    { std::ofstream(script) << "key alt+f1\nclick 600 400\nsnap reference.png\nkey esc\nkey alt+f4\n"; }
    const ToolRun headless = x.tool(
        {"sh", "-c", "cd \"$1\" && \"$2\" --script menu.script", "sh", program->folder().string(), VOVOREV_BINARY});
    ASSERT_EQ(headless.status, 0);

    // The same screen in the window: the open menu, the arrow over it.
    key("alt+F1");
    click(kNowhere.x, kNowhere.y);
    expect_screen(kNormalMenuOpen, "the menu open");
    // Where the script's click left the pointer: the same screen beneath.
    move(kNowhere.x, kNowhere.y);
    key("Print");
    key("Print");
    // The menu is still open: Print Screen did not reach it (any key the
    // menu read would have been taken).
    const std::regex saved("vovorev: screen saved as (" + program->folder().string() +
                           "/vovorev-[0-9]{8}-[0-9]{6}(-2)?\\.png)\n");
    std::vector<fs::path> pictures;
    const auto give_up = Clock::now() + kGuard;
    while (pictures.size() < 2 && Clock::now() < give_up) {
        pictures.clear();
        const std::string err = program->errors();
        for (auto it = std::sregex_iterator(err.begin(), err.end(), saved); it != std::sregex_iterator(); ++it)
            pictures.emplace_back((*it)[1].str());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(pictures.size(), 2u) << "stderr: '" << program->errors() << "'";
    EXPECT_NE(pictures[0], pictures[1]) << "the second picture took the first one's name";
    const auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string reference = bytes(program->folder() / "reference.png");
    ASSERT_GT(reference.size(), 100u);
    for (const fs::path& p : pictures) EXPECT_TRUE(bytes(p) == reference) << p << " differs from the snap";
    expect_screen(kNormalMenuOpen, "the menu still open after Print Screen");
    key("Escape");
    expect_screen(kNormalPixels, "Esc after Print Screen");
    EXPECT_EQ(end_with_alt_f4(), 0);
}

// A desktop smaller than one screen (320 x 200, no window manager): the
// window fits it, the whole picture in it scaled down (every screen pixel
// that is shown at all has its own colour, nearest neighbour), and a notice
// says it is not pixel-exact.
using XTinyDesktop = OnDesktopOf<XWindow, 320, 200>;

TEST_F(XTinyDesktop, WindowFitsTheDesktopWithTheWholePictureScaledDown) {
    start_program(0);
    if (HasFatalFailure()) return;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    program->geometry(wx, wy, ww, wh);
    EXPECT_EQ(ww, 266);
    EXPECT_EQ(wh, 200);
    const platform::ScreenPlacement shrunk = platform::ScreenPlacement::fit(ww, wh);
    const auto problems = program->await([&](const Picture& p) {
        std::vector<std::string> found;
        if (p.width != ww || p.height != wh) return std::vector<std::string>{"the picture is not the window's size"};
        for (const PixelCheck& row : kNormalPixels) {
            int px = 0, py = 0, sx = 0, sy = 0;
            shrunk.to_window(row.x, row.y, px, py);
            shrunk.to_screen(px, py, sx, sy);
            if (sx != row.x || sy != row.y) continue;  // a pixel the shrinking leaves out
            if (p.at(px, py) != palette_rgb(row.colour))
                found.push_back(std::string(row.what) + " at window pixel (" + std::to_string(px) + ", " +
                                std::to_string(py) + ")");
        }
        return found;
    });
    EXPECT_TRUE(problems.empty()) << joined(problems);
    EXPECT_EQ(end_with_alt_f4(), 0);
    EXPECT_EQ(program->errors(),
              "vovorev: the desktop (320 x 200 usable) is smaller than the 640 x 480 screen; showing all of it scaled "
              "down to 266 x 200, which is not pixel-exact\n");
}
