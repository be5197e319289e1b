// The built program as a native Wayland client: weston runs nested in a
// private Xvfb, the program talks to weston only (no DISPLAY), pictures of
// the X screen show what weston composed, and xdotool input into weston's
// output window reaches the program through the compositor. The screens are
// checked against the same pixel tables as the X window and headless runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/window_pixel_tables.h"
#include "tests/x_fixture.h"
#include "tests/x_session.h"

using namespace xsession;
using namespace xsession::places;
using testing_program::kMaximisedPixels;
using testing_program::kMinimisedPixels;
using testing_program::kNormalPixels;
using testing_program::PixelCheck;

namespace {

constexpr int kOutputWidth = 1200, kOutputHeight = 900;

// Xvfb and weston nested in it, started by each test at the output's size,
// scale and renderer it needs.
template <typename Base>
class WestonOutput : public Base {
protected:
    // Skips the test when either server is missing; a fatal failure when
    // one does not start.
    void start_weston(int width, int height, int scale = 1, bool gl = false) {
        for (const char* server : {"Xvfb", "weston"})
            if (!have_program(server)) GTEST_SKIP() << server << " is not installed (tools/setup.sh installs it)";
        std::string why;
        ASSERT_TRUE(x.start(width * scale, height * scale, why)) << why;
        ASSERT_TRUE(weston.start(width, height, why, scale, gl)) << why;
    }
    bool ready() const { return !this->IsSkipped() && !this->HasFatalFailure(); }

    XServer x;
    Weston weston{x};
};

class WaylandWindow : public WestonOutput<::testing::Test> {
protected:
    void SetUp() override {
        start_weston(kOutputWidth, kOutputHeight);
        if (!ready()) return;
        for (const char* tool : {"xdotool", "xwd", "convert"})
            ASSERT_TRUE(have_program(tool)) << tool << " is missing (tools/setup.sh installs it)";
        std::string why;
        program = std::make_unique<WaylandProgram>(x, weston);
        ASSERT_TRUE(program->start({}, kNormalPixels, std::size(kNormalPixels), why)) << why;
        at = program->screen();
    }

    // Input at screen pixels of the program: weston's output is at the X
    // screen's top-left, so X screen pixels are weston's.
    void move(int sx, int sy) const { program->move_to(at.window_x(sx), at.window_y(sy)); }
    void click(Spot s) const {
        move(s.x, s.y);
        x.must({"xdotool", "click", "1"});
    }
    void key(const std::string& keys) const { x.must({"xdotool", "key", keys}); }
    // Alt+F4, and the status the program ended with (-1: not within the guard).
    int end_with_alt_f4() const {
        key("alt+F4");
        return program->wait_exit(kGuard);
    }

    template <typename Rows>
    void expect_screen(const Rows& rows, const std::string& what) const {
        const auto problems =
            program->await([&](const Picture& p) { return table_problems(p, std::data(rows), std::size(rows), at); });
        EXPECT_TRUE(problems.empty()) << what << ":\n" << joined(problems);
    }

    std::unique_ptr<WaylandProgram> program;
    ScreenInWindow at;
};

// Every state through clicks on the caption buttons: the compositor cannot
// be asked to move the pointer, so after each repaint the arrow waits at the
// centre until the mouse moves; the next move puts it under the pointer.
TEST_F(WaylandWindow, CaptionButtonsShowEveryState) {
    struct Step {
        Spot press;
        const PixelCheck* rows;
        std::size_t n;
        bool centre_is_white;
        const char* what;
    };
    const Step steps[] = {
        {kNormalMaximise, kMaximisedPixels, std::size(kMaximisedPixels), true, "normal -> maximised"},
        {kMaximisedRestore, kNormalPixels, std::size(kNormalPixels), true, "maximised -> normal"},
        {kNormalMinimise, kMinimisedPixels, std::size(kMinimisedPixels), false, "normal -> minimised"},
        {kMinimisedMaximise, kMaximisedPixels, std::size(kMaximisedPixels), true, "minimised -> maximised"},
        {kMaximisedMinimise, kMinimisedPixels, std::size(kMinimisedPixels), false, "maximised -> minimised"},
        {kMinimisedRestore, kNormalPixels, std::size(kNormalPixels), true, "minimised -> normal"},
    };
    for (const Step& s : steps) {
        click(s.press);
        std::vector<PixelCheck> rows(s.rows, s.rows + s.n);
        if (s.centre_is_white) {
            const std::vector<PixelCheck> tip = arrow_tip_on_white(kCentre.x, kCentre.y);
            rows.insert(rows.end(), tip.begin(), tip.end());
        }
        expect_screen(rows, s.what);
    }
    // The pointer moves: the arrow leaves the centre for the pointer.
    move(400, 300);
    std::vector<PixelCheck> moved = arrow_tip_on_white(400, 300);
    moved.push_back({kCentre.x, kCentre.y, testing_program::white, "where the arrow waited"});
    expect_screen(moved, "the arrow under the pointer after a move");

    click(kNormalClose);
    EXPECT_EQ(program->wait_exit(kGuard), 0) << "the close button ends the program";
    EXPECT_EQ(program->errors(), "");
}

// The keys reach the program through the compositor's keyboard focus.
TEST_F(WaylandWindow, SystemMenuKeys) {
    click(kNowhere);  // the window takes the keyboard focus as a user's click gives it
    key("alt+F1");
    expect_screen(kNormalMenuOpen, "the menu opened by Alt+F1");
    key("x");
    expect_screen(kMaximisedPixels, "X maximises");
    click(kMaximisedIcon);
    expect_screen(kMaximisedMenuOpen, "the menu of the maximised window");
    key("n");
    expect_screen(kMinimisedPixels, "N minimises");
    click(kMinimisedIcon);
    expect_screen(kMinimisedMenuOpen, "the menu of the strip");
    key("r");
    expect_screen(kNormalPixels, "R restores");
    EXPECT_EQ(end_with_alt_f4(), 0) << "Alt+F4 ends the program";
    EXPECT_EQ(program->errors(), "");
}

TEST_F(WaylandWindow, SigtermEndsWithStatus0) {
    ASSERT_EQ(kill(program->pid(), SIGTERM), 0);
    EXPECT_EQ(program->wait_exit(kGuard), 0);
    EXPECT_EQ(program->errors(), "");
}

// A weston output of 1200 x 900 logical pixels at output scale 1, 2 and 3
// (an X screen of 1200 x 900, 2400 x 1800, 3600 x 2700 pixels). The window
// opens at the largest scale that fits in logical pixels (1), drawn at the
// output's own pixels: each screen pixel a sharp square of scale x scale
// output pixels, the title bar's letters in its 4 colours and no blend.
using WaylandOutputScale = WestonOutput<::testing::TestWithParam<int>>;

TEST_P(WaylandOutputScale, PictureIsDrawnAtTheOutputsOwnPixels) {
    const int scale = GetParam();
    start_weston(kOutputWidth, kOutputHeight, scale);
    if (!ready()) return;
    std::string why;
    WaylandProgram program(x, weston);
    ASSERT_TRUE(program.start({{"VOVOREV_SCALE", ""}}, kNormalPixels, std::size(kNormalPixels), why, scale)) << why;
    const ScreenInWindow at = program.screen();
    // The title bar's text, "Vovorev 1 - TALVERNIQUADORE" on blue.
    const Picture p = program.picture();
    std::set<std::uint32_t> colours;
    for (int y = at.window_y(119); y < at.window_y(132); ++y)
        for (int x = at.window_x(140); x < at.window_x(400); ++x) colours.insert(p.at(x, y));
    EXPECT_LE(colours.size(), 4u) << "the title bar's colours at output scale " << scale;
    p.write_ppm(::testing::TempDir() + "vovorev-wayland-scale-" + std::to_string(scale) + ".ppm");
    ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(program.wait_exit(kGuard), 0);
    EXPECT_EQ(program.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandOutputScale, ::testing::Values(1, 2, 3));

// A 1600 x 1000 output: scale 2 would fit the output (1280 x 960) but not
// with the title bar under weston's panel. The default is scale 1, and the
// decoration's title bar is below the panel.
using WaylandWorkArea = WestonOutput<::testing::Test>;

TEST_F(WaylandWorkArea, DefaultScaleFitsBelowThePanelWithTheTitleBar) {
    start_weston(1600, 1000);
    if (!ready()) return;
    std::string why;
    WaylandProgram program(x, weston);
    ASSERT_TRUE(program.start({{"VOVOREV_SCALE", ""}}, kNormalPixels, std::size(kNormalPixels), why)) << why;
    // weston's panel is 32 rows, libdecor's title bar 24 over the picture.
    EXPECT_GE(program.screen().top - 24, 32) << "the window's title bar is under the panel";
    EXPECT_LE(program.screen().top + 480, 1000);
    ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
    EXPECT_EQ(program.wait_exit(kGuard), 0);
    EXPECT_EQ(program.errors(), "");
}

// Under weston's GL renderer, fresh windows show their picture and
// decoration from the first frame on, with the pointer nowhere near them
// (libdecor's first decoration buffers showed there as a black rectangle
// over the whole window until the pointer came over it).
using WaylandGlRenderer = WestonOutput<::testing::Test>;

TEST_F(WaylandGlRenderer, FreshWindowsShowTheirPicture) {
    start_weston(kOutputWidth, kOutputHeight, 1, true);
    if (!ready()) return;
    std::string why;
    x.must({"xdotool", "mousemove", "0", std::to_string(kOutputHeight - 1)});
    for (int run = 1; run <= 4; ++run) {
        WaylandProgram program(x, weston);
        EXPECT_TRUE(program.start({}, kNormalPixels, std::size(kNormalPixels), why)) << "start " << run << ": " << why;
        ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
        EXPECT_EQ(program.wait_exit(kGuard), 0);
    }
}

}  // namespace

namespace {

// The compositor goes away under the window: one line, and the status of a
// display that is not there (1), the same as on X11.
TEST_F(WaylandWindow, ALostCompositorEndsWithStatus1AndSaysSo) {
    weston.end();
    EXPECT_EQ(program->wait_exit(kGuard), 1);
    EXPECT_EQ(program->errors(), "vovorev: the connection to the display was lost\n");
}

// A recorded session played in the Wayland window: the steps reach the
// program as they do on X11 (no pointer is moved there), every screen is
// met, the verdict says so, and the window then takes the user's input.
using WaylandPlay = WestonOutput<::testing::Test>;

TEST_F(WaylandPlay, APlayedSessionEndsOnItsLastScreenThenTheUserCarriesOn) {
    start_weston(kOutputWidth, kOutputHeight);
    if (!ready()) return;
    std::ifstream in(VOVOREV_SOURCE_DIR "/tests/sessions/x-window-session.vsc", std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    text = text.substr(0, text.rfind('\n', text.size() - 2) + 1);  // without its Alt+F4
    // The normal screen for a second and a half, where the start waits for
    // it; then a step each 40 ms.
    text = std::regex_replace(text, std::regex("wait [0-9]+;"), "wait 40;");
    text = std::regex_replace(text, std::regex("\nwait 40; screen 6e4fb74c1de8c5a4; after 65"),
                              "\nwait 1500; screen 6e4fb74c1de8c5a4; after 65");
    const std::string session = ::testing::TempDir() + "vovorev-wayland-play-" + std::to_string(getpid()) + ".vsc";
    std::ofstream(session, std::ios::binary) << text;
    // The pointer in the output's corner, off the window.
    x.must({"xdotool", "mousemove", "2", "2"});
    std::string why;
    WaylandProgram program(x, weston);
    ASSERT_TRUE(program.start({{"VOVOREV_PLAY", session}}, kNormalPixels, std::size(kNormalPixels), why)) << why;
    const ScreenInWindow at = program.screen();
    const auto give_up = Clock::now() + kGuard;
    while (program.errors().find('\n') == std::string::npos && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(program.errors(), "vovorev: the playback verified: 7 of 7 screens\n");
    auto problems = program.await(
        [&](const Picture& p) { return table_problems(p, kMaximisedPixels, std::size(kMaximisedPixels), at); });
    EXPECT_TRUE(problems.empty()) << "the session's last screen:\n" << joined(problems);
    program.move_to(at.window_x(kMaximisedRestore.x), at.window_y(kMaximisedRestore.y));
    x.must({"xdotool", "click", "1"});
    problems =
        program.await([&](const Picture& p) { return table_problems(p, kNormalPixels, std::size(kNormalPixels), at); });
    EXPECT_TRUE(problems.empty()) << "restored by the live click:\n" << joined(problems);
    x.must({"xdotool", "key", "alt+F4"});
    EXPECT_EQ(program.wait_exit(kGuard), 0);
    std::remove(session.c_str());
}

}  // namespace
