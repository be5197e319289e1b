// The system menu: where it opens, how its labels and lit bars look, and
// what every press and key does in each window state.
#include <gtest/gtest.h>

#include <vector>

#include "menu/menu_items.h"
#include "platform/devices/mouse_driver.h"
#include "platform/screen/framebuffer.h"
#include "tests/menu_test_support.h"
#include "tests/screen_helpers.h"

using namespace testing_program;

namespace {

using testing_screen::count_colour;
using testing_screen::same_area;

// A point relative to the menu's minx and top edge, and the item whose row
// holds it (0: none).
struct MenuPoint {
    int dx, dy;
    int item;
    const char* what;
};
// clang-format off
constexpr MenuPoint kRowBoundaries[] = {
    {2, 42, 1, "inner top edge line is in row 1"},   {149, 73, 1, "row 1 bottom-right"},
    {50, 41, 0, "outer top edge"},                    {1, 60, 0, "outer left edge"},
    {150, 60, 0, "outer right edge"},                 {149, 50, 1, "inner right edge line"},
    {50, 74, 0, "gap above row 2"},                   {3, 75, 2, "row 2 starts at minx + 3"},
    {2, 80, 0, "x = minx + 2 is outside row 2"},      {149, 100, 2, "row 2 bottom-right"},
    {50, 101, 0, "gap above row 3"},                  {50, 102, 0, "gap above row 3"},
    {2, 103, 3, "row 3 top-left"},                    {50, 130, 3, "row 3 bottom"},
    {50, 131, 4, "row 4 touches row 3"},              {50, 160, 4, "row 4 bottom"},
    {50, 161, 5, "row 5 touches row 4"},              {50, 189, 5, "row 5 bottom"},
    {50, 190, 0, "the separator's dark line"},        {50, 191, 6, "the separator's white line"},
    {50, 239, 6, "inner bottom edge line"},           {50, 240, 0, "outer bottom edge"},
    {200, 60, 0, "right of the menu"},
};
// clang-format on

}  // namespace

class SystemMenu : public ProgramTest {
protected:
    // Enters the state and opens the menu as the main loop does after a
    // press on the icon (the press and its release counted, the press taken
    // by the main loop's request). Runs until the menu has returned (true)
    // or waits with no queued step left (false).
    bool open(const MenuState& s) {
        s.enter();
        move_to(s.icon_x, s.icon_y);
        press();
        release();
        mouse_call(5, 0, 0, 0);
        clock_at_open = fake_host().clock_ms;
        return run(pop_menu);
    }
    // Time spent in the menu after the icon's 100 ms feedback at opening.
    std::uint64_t waited_in_menu() const { return fake_host().clock_ms - clock_at_open - 100; }
    std::uint64_t clock_at_open = 0;
};

TEST_F(SystemMenu, PanelLabelsAndMinimisedShift) {
    for (const MenuState& s : kMenuStates) {
        SCOPED_TRACE(s.name);
        int icon_corner = -1;
        fake_host().on_wait = [&](unsigned) {
            if (icon_corner < 0) icon_corner = pixel(s.minx + 5, s.icon_y - 8);
        };
        EXPECT_FALSE(open(s)) << "the menu stays open";
        fake_host().on_wait = nullptr;
        EXPECT_EQ(icon_corner, 0) << "icon pushed in at its true place";
        const int l = s.minx + 1, t = s.menu_top + 41, r = s.minx + 150, b = s.menu_top + 240;
        const PixelCheck rows[] = {
            {l, t, 15, "outer top-left"},
            {r, t, 7, "top-right keeps the face colour"},
            {r, t + 1, 0, "outer right edge"},
            {l, b, 0, "outer bottom edge"},
            {r - 1, t + 1, 8, "inner right edge covers the inner top edge's end"},
            {l + 1, b - 1, 8, "inner bottom edge"},
            {s.minx + 5, s.menu_top + 190, 8, "separator, dark line"},
            {s.minx + 145, s.menu_top + 191, 15, "separator, white line"},
            {s.minx + 146, s.menu_top + 191, 7, "separator ends at minx + 145"},
        };
        expect_pixels(rows, s.name);
        // Each label in black where available, dark grey where not.
        for (int k = 1; k <= 6; ++k) {
            const MenuItem& item = kMenuItems[k - 1];
            const int colour = s.available[k] ? 0 : 8;
            const int other = colour == 0 ? 8 : 0;
            const int lx = s.minx + item.label_x, ly = s.menu_top + item.label_y;
            EXPECT_GT(count_colour(lx, ly, lx + 100, ly + 12, colour), 15) << "label " << k;
            EXPECT_EQ(count_colour(s.minx + 3, s.menu_top + item.row_top, s.minx + 148,
                                   s.menu_top + item.row_bottom - 1, other),
                      0)
                << "label " << k;
            // Full-size mark, inside its row.
            const int mx = s.minx + item.mark_x, my = s.menu_top + item.mark_y;
            EXPECT_GT(count_colour(mx, my + 12, mx + 16, s.menu_top + item.row_bottom, colour), 5) << "mark " << k;
        }
        EXPECT_EQ(miny, s.state == WindowState::minimised ? 195 : s.menu_top) << "the loop holds miny shifted";
        EXPECT_EQ(activate, 1);
    }
}

// Rows light where the pointer is, in the state's colour; leaving puts the
// old pixels back exactly.
TEST_F(SystemMenu, HighlightRowsAndColours) {
    for (const MenuState& s : kMenuStates) {
        for (const MenuPoint& p : kRowBoundaries) {
            SCOPED_TRACE(::testing::Message() << s.name << ": " << p.what);
            platform::Framebuffer unlit;
            bool lit_seen = false;
            int lit_status = -1, bar_pixel = -1;
            then([&] {
                unlit = platform::screen();
                move_to(s.minx + p.dx, s.menu_top + p.dy);
            });
            then([&] {
                lit_status = menu_status;
                if (p.item > 0) {
                    const MenuItem& item = kMenuItems[p.item - 1];
                    bar_pixel = pixel(s.minx + item.bar_left + 1, s.menu_top + item.bar_top + 1);
                }
                lit_seen = true;
                move_to(s.minx + 75, s.menu_top + 74);  // the gap under row 1: nothing lights
            });
            EXPECT_FALSE(open(s));
            ASSERT_TRUE(lit_seen);
            EXPECT_EQ(lit_status, p.item);
            if (p.item > 0) {
                EXPECT_EQ(bar_pixel, s.bar_colour[p.item]);
            }
            EXPECT_EQ(menu_status, 0);
            EXPECT_TRUE(same_area(unlit, platform::screen(), 0, 0, 639, 479)) << "un-lit row shows its old pixels";
        }
    }
}

// The lit label and its mark stay inside the bar, so un-lighting leaves no
// trace; moving from one row straight into the touching next one un-lights
// first and lights on the next pass.
TEST_F(SystemMenu, LitTextStaysInsideItsBar) {
    for (const MenuState& s : kMenuStates) {
        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE(::testing::Message() << s.name << " item " << k);
            const MenuItem& item = kMenuItems[k - 1];
            platform::Framebuffer unlit, lit;
            then([&] {
                unlit = platform::screen();
                move_to(s.minx + 60, s.menu_top + item.row_top + 2);
            });
            then([&] { lit = platform::screen(); });
            EXPECT_FALSE(open(s));
            const int bl = s.minx + item.bar_left, bt = s.menu_top + item.bar_top;
            const int br = s.minx + item.bar_right, bb = s.menu_top + item.bar_bottom;
            ASSERT_TRUE(testing_screen::same_outside(lit, unlit, bl, bt, br, bb)) << "lit pixel outside the bar";
            EXPECT_GT(testing_screen::count_colour(lit, bl, bt, br, bb, 15), 40) << "white label on the bar";
        }
    }
}

TEST_F(SystemMenu, TouchingRowsTakeTwoPasses) {
    const MenuState& s = kMenuStates[0];
    then([&] { move_to(s.minx + 50, s.menu_top + 120); });  // "Size"
    EXPECT_FALSE(open(s));
    ASSERT_EQ(menu_status, 3);
    // Straight into "Minimize ", which touches "Size": one call un-lights,
    // the next lights.
    platform::restart_idle_count();
    move_to(s.minx + 50, s.menu_top + 131);
    mouse_call(3, 0, 0, 0);
    high_light();
    EXPECT_EQ(menu_status, 0);
    high_light();
    EXPECT_EQ(menu_status, 4);
    const auto drawn = platform::screen().generation();
    high_light();
    EXPECT_EQ(menu_status, 4);
    EXPECT_EQ(platform::screen().generation(), drawn) << "resting in the lit row draws nothing";
}

// A press on every boundary point, in every state: chosen items do what the
// state allows; "Move" and "Size" show the notice and keep the menu open;
// anything else leaves the menu open and untouched.
TEST_F(SystemMenu, PressTargetsInEveryState) {
    for (const MenuState& s : kMenuStates) {
        for (const MenuPoint& p : kRowBoundaries) {
            SCOPED_TRACE(::testing::Message() << s.name << ": " << p.what);
            exit_status = 0;
            then([&] { move_to(s.minx + p.dx, s.menu_top + p.dy); });
            then(press);
            then(release);
            const bool returned = open(s);
            const std::uint64_t waited = waited_in_menu();
            const bool notice = p.item == 2 || p.item == 3;
            const bool leaves = p.item > 0 && !notice && s.available[p.item];
            EXPECT_EQ(returned, leaves);
            EXPECT_EQ(waited, notice ? 500u : 0u);
            if (!leaves) {
                EXPECT_EQ(window_state(), s.state);
                EXPECT_EQ(activate, 1) << "menu still open";
                continue;
            }
            EXPECT_EQ(activate, 0);
            EXPECT_EQ(menu_status, 0);
            switch (p.item) {
                case 1: EXPECT_EQ(window_state(), WindowState::normal); break;
                case 4: EXPECT_EQ(window_state(), WindowState::minimised); break;
                case 5: EXPECT_EQ(window_state(), WindowState::maximised); break;
                case 6:
                    EXPECT_EQ(exit_status, 1);
                    EXPECT_EQ(pixel(s.minx + 1, s.menu_top + 41), 15) << "Close repaints nothing";
                    break;
            }
        }
    }
}

// The accelerator keys, by scan code, in every state.
TEST_F(SystemMenu, KeysInEveryState) {
    struct KeyCase {
        std::uint8_t scan;
        int item;  // 0 for Esc
    } keys[] = {{19, 1}, {50, 2}, {31, 3}, {49, 4}, {45, 5}, {46, 6}, {107, 6}, {1, 0}};
    for (const MenuState& s : kMenuStates) {
        for (const KeyCase& k : keys) {
            SCOPED_TRACE(::testing::Message() << s.name << " scan " << int(k.scan));
            exit_status = 0;
            then([&] { key(k.scan, 0); });
            s.enter();
            const platform::Framebuffer fresh = platform::screen();
            const bool returned = open(s);
            const std::uint64_t waited = waited_in_menu();
            if (k.item == 0) {  // Esc repaints the state it is in
                EXPECT_TRUE(returned);
                EXPECT_EQ(window_state(), s.state);
                EXPECT_TRUE(same_area(fresh, platform::screen(), 0, 0, 639, 479)) << "the menu is gone";
                continue;
            }
            const bool notice = k.item == 2 || k.item == 3;
            EXPECT_EQ(returned, !notice && s.available[k.item]);
            EXPECT_EQ(waited, notice ? 500u : 0u);
            if (k.item == 6) {
                EXPECT_EQ(exit_status, 1);
            }
            if (k.item == 1 && returned) {
                EXPECT_EQ(window_state(), WindowState::normal);
            }
            if (k.item == 4 && returned) {
                EXPECT_EQ(window_state(), WindowState::minimised);
            }
            if (k.item == 5 && returned) {
                EXPECT_EQ(window_state(), WindowState::maximised);
            }
            if (!returned) {
                EXPECT_EQ(window_state(), s.state);
            }
        }
    }
}

// Up arrow in the normal state ends the loop with the panel left standing;
// elsewhere it is ignored.
TEST_F(SystemMenu, UpArrow) {
    for (const MenuState& s : kMenuStates) {
        SCOPED_TRACE(s.name);
        then([] { key(72, 0); });
        const bool returned = open(s);
        EXPECT_EQ(returned, s.state == WindowState::normal);
        if (returned) {
            EXPECT_EQ(activate, 0);
            EXPECT_EQ(menu_status, 0);
            EXPECT_EQ(miny, 115);
            EXPECT_EQ(pixel(s.minx + 1, s.menu_top + 41), 15) << "panel still on the screen";
        }
    }
}

// Dismissal through the icon puts back exactly what the panel covered.
TEST_F(SystemMenu, DismissByTheIconRestoresTheScreen) {
    for (const MenuState& s : kMenuStates) {
        SCOPED_TRACE(s.name);
        s.enter();
        platform::Framebuffer before = platform::screen();
        then([&] { move_to(s.minx + 60, s.menu_top + 170); });  // light an item first
        then([&] { move_to(s.icon_x, s.icon_y); });
        then(press);
        then(release);
        ASSERT_TRUE(open(s));
        EXPECT_EQ(activate, 0);
        EXPECT_EQ(menu_status, 0);
        EXPECT_EQ(miny, s.state == WindowState::minimised ? 450 : s.menu_top);
        EXPECT_EQ(window_state(), s.state);
        const int l = s.minx + 1, t = s.menu_top + 41;
        EXPECT_TRUE(same_area(before, platform::screen(), l, t, l + 149, t + 199));
    }
}

// While minimised the strip's own caption buttons work from the open menu,
// and the rectangles 255 pixels above the strip do nothing.
TEST_F(SystemMenu, MinimisedStripFromTheMenu) {
    const MenuState& s = kMenuStates[2];
    struct Case {
        int x, y;
        bool returns;
        WindowState after;
        int exit;
    } cases[] = {
        {365 - 54, 460, true, WindowState::normal, 0},      {365 - 33, 460, true, WindowState::maximised, 0},
        {365 - 10, 460, true, WindowState::minimised, 1},   {365 - 54, 460 - 255, false, WindowState::minimised, 0},
        {225, 460 - 255, false, WindowState::minimised, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        exit_status = 0;
        then([&] { move_to(c.x, c.y); });
        then(press);
        then(release);
        EXPECT_EQ(open(s), c.returns);
        EXPECT_EQ(window_state(), c.after);
        EXPECT_EQ(exit_status, c.exit);
        if (c.returns && c.exit == 0) {
            EXPECT_EQ(miny, c.after == WindowState::normal ? 115 : 1);
        }
        if (c.exit == 1) {
            EXPECT_EQ(miny, 450) << "the strip's true top edge before top_button";
        }
    }
}

// Several presses between two passes count as one, at the last position;
// a press made while the icon's opening feedback waited is acted on by its
// position at the loop's first pass.
TEST_F(SystemMenu, PressesAreCountedNotQueued) {
    const MenuState& s = kMenuStates[0];
    then([&] {
        move_to(s.minx + 50, s.menu_top + 120);  // "Size": would show the notice
        press();
        release();
        move_to(s.minx + 50, s.menu_top + 170);  // "Maximize ", the last press
        press();
        release();
    });
    EXPECT_TRUE(open(s));
    EXPECT_EQ(waited_in_menu(), 0u) << "no notice";
    EXPECT_EQ(window_state(), WindowState::maximised);

    // The icon held down and taken as the main loop takes it; the release
    // and a click on "Minimize " come while its feedback waits.
    min_window();
    move_to(s.icon_x, s.icon_y);
    press();
    mouse_call(5, 0, 0, 0);
    then([&] {
        release();
        move_to(s.minx + 50, s.menu_top + 140);
        press();
        release();
    });
    ASSERT_TRUE(run(pop_menu));
    EXPECT_EQ(window_state(), WindowState::minimised);
}
