// The main loop, run whole in-process from start-up: a press acts only where
// it was made, a press anywhere else is dropped on the next pass and never
// acts later, and Alt+F1 opens the system menu at once, waiting only for a
// left button that is actually held down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/screen/framebuffer.h"
#include "services/state.h"
#include "tests/menu_test_support.h"
#include "tests/program_fixture.h"
#include "tests/screen_helpers.h"

int program_main();

using namespace testing_program;

namespace {

constexpr std::uint8_t kAltF1 = 104, kAltF4 = 107, kEsc = 1;

// The window rectangle of each state, as the caption buttons and the icon
// stand on the screen (the true top edge, also while minimised).
struct Window {
    const MenuState& menu;
    int maxx, top;
};
const Window kWindows[] = {
    {kMenuStates[0], 510, 115},
    {kMenuStates[1], 638, 1},
    {kMenuStates[2], 365, 450},
};

// Keys from start-up to each state, with no mouse input at all.
void reach_by_keys(WindowState state) {
    if (state == WindowState::maximised) {
        then([] { key(kAltF1); });
        then([] { key(45, 'x'); });
    }
    if (state == WindowState::minimised) {
        then([] { key(kAltF1); });
        then([] { key(49, 'n'); });
    }
}

// The four corners of a feedback rectangle, top-left first, then top-right,
// bottom-left, bottom-right.
std::vector<int> corners(int l, int t, int r, int b) {
    const auto& s = platform::screen();
    return {s.at(l, t), s.at(r, t), s.at(l, b), s.at(r, b)};
}
const std::vector<int> kPushedIn = {0, 15, 15, 15};
const std::vector<int> kRaised = {15, 0, 0, 0};

}  // namespace

class MainLoop : public ProgramTest {
protected:
    // Runs the program from start-up through the queued steps; true when it
    // ended by itself.
    bool run_program() {
        return run([] { EXPECT_EQ(program_main(), 0); });
    }
    void fresh_start() {
        TearDown();
        SetUp();
    }
};

// A press made where no control is, then the pointer moved onto the icon or
// a caption button and left there: nothing happens, in any state, whether
// the button came up before the move or only over the control.
TEST_F(MainLoop, APressElsewhereNeverActsLater) {
    struct Target {
        const char* what;
        int dx;  // from minx for the icon, from maxx for the buttons
        bool from_maxx;
    } targets[] = {{"icon", 10, false}, {"minimise", -54, true}, {"maximise", -33, true}, {"close", -10, true}};
    for (const Window& w : kWindows) {
        for (const Target& t : targets) {
            for (bool release_over_control : {false, true}) {
                SCOPED_TRACE(::testing::Message() << w.menu.name << ", " << t.what
                                                  << (release_over_control ? ", released there" : ", clicked"));
                fresh_start();
                reach_by_keys(w.menu.state);
                const int x = t.from_maxx ? w.maxx + t.dx : w.menu.minx + t.dx, y = w.top + 10;
                platform::Framebuffer before;
                int delays = 0;
                bool checked = false;
                then([&] {
                    before = platform::screen();
                    fake_host().on_wait = [&](unsigned) { ++delays; };
                    move_to(320, 300);  // the client area, or the desktop above the strip
                });
                then(press);
                if (!release_over_control) then(release);
                then([&] { move_to(x, y); });
                if (release_over_control) then(release);
                then([] {});  // more passes with the pointer resting there
                then([&] {
                    checked = true;
                    EXPECT_EQ(window_state(), w.menu.state);
                    EXPECT_EQ(activate, 0) << "no menu opened";
                    EXPECT_EQ(exit_status, 0);
                    fake_host().on_wait = nullptr;
                    EXPECT_EQ(delays, 0) << "no feedback ran";
                    EXPECT_TRUE(testing_screen::same_screen(platform::screen(), before)) << "nothing was drawn";
                    key(kAltF4);
                });
                EXPECT_TRUE(run_program());
                EXPECT_TRUE(checked);
            }
        }
    }
}

// Presses on the borders of the icon and of the caption-button strip, and
// just outside them, each in every state: the position of the press decides.
TEST_F(MainLoop, APressActsWhereItWasMade) {
    enum class Outcome { none, menu, minimise, maximise, close };
    struct Press {
        const char* what;
        int dx, dy;  // dx from minx for the icon, from maxx for the strip; dy from the top edge
        bool from_maxx;
        Outcome outcome;
    } presses[] = {
        {"icon top-left", 5, 2, false, Outcome::menu},
        {"icon bottom-right", 15, 18, false, Outcome::menu},
        {"left of the icon", 4, 10, false, Outcome::none},
        {"right of the icon", 16, 10, false, Outcome::none},
        {"above the icon", 10, 1, false, Outcome::none},
        {"below the icon", 10, 19, false, Outcome::none},
        {"strip's left column, no button", -64, 10, true, Outcome::none},
        {"left of the strip", -65, 10, true, Outcome::none},
        {"minimise, its right column", -45, 2, true, Outcome::minimise},
        {"maximise, its left column", -42, 18, true, Outcome::maximise},
        {"close, its right column", -2, 10, true, Outcome::close},
        {"strip's right column, no button", -1, 10, true, Outcome::none},
        {"right of the strip", 0, 10, true, Outcome::none},
        {"below the strip", -10, 19, true, Outcome::none},
    };
    for (const Window& w : kWindows) {
        for (const Press& p : presses) {
            SCOPED_TRACE(::testing::Message() << w.menu.name << ": " << p.what);
            fresh_start();
            reach_by_keys(w.menu.state);
            const int x = p.from_maxx ? w.maxx + p.dx : w.menu.minx + p.dx, y = w.top + p.dy;
            then_click(x, y);
            bool checked = false;
            then([&] {
                checked = true;
                const bool menu = p.outcome == Outcome::menu;
                EXPECT_EQ(activate, menu ? 1 : 0);
                WindowState expected = w.menu.state;
                if (p.outcome == Outcome::minimise)
                    expected = w.menu.state == WindowState::minimised ? WindowState::normal : WindowState::minimised;
                if (p.outcome == Outcome::maximise)
                    expected = w.menu.state == WindowState::maximised ? WindowState::normal : WindowState::maximised;
                EXPECT_EQ(window_state(), expected);
                EXPECT_EQ(exit_status, 0);
                key(menu ? kEsc : kAltF4);
                if (menu) key(kAltF4);
            });
            EXPECT_TRUE(run_program());
            EXPECT_EQ(checked, p.outcome != Outcome::close) << "the close button ends the program on the release";
            EXPECT_EQ(exit_status, p.outcome == Outcome::close ? 1 : 0);
        }
    }
}

// Each pass takes what the driver counted, so stray clicks cannot pile up:
// after more of them than a signed 16-bit count holds, a click on the icon
// still opens the menu.
TEST_F(MainLoop, StrayClicksDoNotPileUp) {
    constexpr int kStray = 32'800;
    for (int i = 0; i < kStray; ++i)
        then([i] {
            move_to(200 + i % 200, 250 + i % 50);
            press();
            release();
        });
    bool opened = false;
    then([] {
        EXPECT_EQ(platform::mouse().take_presses(0).count, 0) << "the loop took every press";
        move_to(143, 125);
    });
    then(press);
    then(release);
    then([&] {
        opened = activate == 1;
        key(kEsc);
        key(kAltF4);
    });
    EXPECT_TRUE(run_program());
    EXPECT_TRUE(opened);
}

// Alt+F1 alone opens the menu in every state: the icon shows pushed in for
// one 100 ms step at its true place, is raised again, and only then is the
// panel painted.
TEST_F(MainLoop, AltF1OpensTheMenuAtOnce) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.menu.name);
        fresh_start();
        reach_by_keys(w.menu.state);
        const int l = w.menu.minx + 5, t = w.top + 2, r = w.menu.minx + 15, b = w.top + 18;
        const int panel_x = w.menu.minx + 1, panel_y = w.menu.menu_top + 41;
        std::vector<std::vector<int>> icon_at_waits;
        std::vector<int> panel_at_waits;
        std::vector<unsigned> waits;
        int before_panel = -1;
        bool checked = false;
        then([&] {
            ASSERT_EQ(window_state(), w.menu.state);
            ASSERT_EQ(activate, 0);
            before_panel = pixel(panel_x, panel_y);
            fake_host().on_wait = [&](unsigned ms) {
                waits.push_back(ms);
                icon_at_waits.push_back(corners(l, t, r, b));
                panel_at_waits.push_back(pixel(panel_x, panel_y));
            };
            key(kAltF1);
        });
        then([&] {
            checked = true;
            fake_host().on_wait = nullptr;
            EXPECT_EQ(icon_at_waits, (std::vector<std::vector<int>>{kPushedIn})) << "one wait, icon pushed in";
            EXPECT_EQ(panel_at_waits, (std::vector<int>{before_panel})) << "no panel yet";
            EXPECT_EQ(waits, (std::vector<unsigned>{100})) << "one 100 ms delay";
            EXPECT_EQ(corners(l, t, r, b), kRaised) << "the icon raised again";
            EXPECT_EQ(activate, 1);
            EXPECT_EQ(pixel(panel_x, panel_y), 15) << "the panel's top-left";
            EXPECT_EQ(window_state(), w.menu.state);
            key(kEsc);
            key(kAltF4);
        });
        EXPECT_TRUE(run_program());
        EXPECT_TRUE(checked);
    }
}

// A press and release made before Alt+F1 on what becomes a menu row, also
// in the very step of the key, and a left button held down through Alt+F1
// on a row: none of them chooses the row. While the button is held the icon
// stays pushed in and the panel waits; it is painted once the button is up.
TEST_F(MainLoop, AltF1AfterAPressOrWithTheButtonHeld) {
    // A point of an available row that leaves the menu in each state:
    // "Maximize " in the normal state, "Restore" in the other two.
    struct Row {
        int dx, dy;
    };
    const Row rows[] = {{60, 175}, {60, 60}, {60, 60}};
    enum class Press { before, same_step, held };
    for (std::size_t i = 0; i < std::size(kWindows); ++i) {
        const Window& w = kWindows[i];
        for (Press how : {Press::before, Press::same_step, Press::held}) {
            SCOPED_TRACE(::testing::Message() << w.menu.name << ", press " << static_cast<int>(how));
            fresh_start();
            reach_by_keys(w.menu.state);
            const int x = w.menu.minx + rows[i].dx, y = w.menu.menu_top + rows[i].dy;
            const int l = w.menu.minx + 5, t = w.top + 2, r = w.menu.minx + 15, b = w.top + 18;
            const int panel_x = w.menu.minx + 1, panel_y = w.menu.menu_top + 41;
            int before_panel = -1;
            std::vector<unsigned> waits;  // the delays asked for since Alt+F1
            bool held_checked = false, checked = false;
            auto alt_f1 = [&] {
                before_panel = pixel(panel_x, panel_y);
                fake_host().on_wait = [&](unsigned ms) { waits.push_back(ms); };
                key(kAltF1);
            };
            if (how == Press::same_step) {
                then([&] {
                    move_to(x, y);
                    press();
                    release();
                    alt_f1();
                });
            } else {
                then([&] { move_to(x, y); });
                then(press);
                if (how == Press::before) then(release);
                then(alt_f1);
            }
            if (how == Press::held) {
                then([&] {
                    held_checked = true;
                    EXPECT_EQ(corners(l, t, r, b), kPushedIn) << "pushed in while the button is held";
                    EXPECT_EQ(pixel(panel_x, panel_y), before_panel) << "no panel before the release";
                    EXPECT_GE(waits.size(), 10u) << "the button held through ten checks and more";
                    EXPECT_EQ(std::count(waits.begin(), waits.end(), 100u), static_cast<std::ptrdiff_t>(waits.size()))
                        << "checked in 100 ms steps";
                    fake_host().on_wait = nullptr;
                    release();
                });
            }
            then([&] {
                checked = true;
                fake_host().on_wait = nullptr;
                EXPECT_EQ(corners(l, t, r, b), kRaised);
                EXPECT_EQ(activate, 1) << "the menu is open";
                EXPECT_EQ(pixel(panel_x, panel_y), 15);
                EXPECT_EQ(window_state(), w.menu.state) << "the earlier press chose no row";
                key(kEsc);
                key(kAltF4);
            });
            EXPECT_TRUE(run_program());
            EXPECT_TRUE(checked);
            EXPECT_EQ(held_checked, how == Press::held);
        }
    }
}
