// The three window states, pixel by pixel, with the flags and rectangle each
// one sets and the pointer it hands back.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/devices/mouse_driver.h"
#include "platform/screen/framebuffer.h"
#include "services/services.h"
#include "services/state.h"
#include "tests/program_fixture.h"
#include "tests/screen_helpers.h"
#include "tests/window_pixel_tables.h"
#include "window/window.h"

using namespace testing_program;

namespace {

using testing_screen::count_colour;

// The first row at or below `top` in columns left..right that holds `colour`.
int first_row_with(int left, int right, int top, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y)
        if (count_colour(left, y, right, y, colour) > 0) return y;
    return -1;
}

struct Rect {
    std::int16_t minx, miny, maxx, maxy;
    std::int16_t hid, max, min;
};

void expect_state(const Rect& r) {
    EXPECT_EQ(minx, r.minx);
    EXPECT_EQ(miny, r.miny);
    EXPECT_EQ(maxx, r.maxx);
    EXPECT_EQ(maxy, r.maxy);
    EXPECT_EQ(hid_status, r.hid);
    EXPECT_EQ(max_status, r.max);
    EXPECT_EQ(min_status, r.min);
    // The pointer is back, visible, at the centre of the screen.
    EXPECT_TRUE(platform::mouse().visible());
    EXPECT_EQ(platform::mouse().x(), 320);
    EXPECT_EQ(platform::mouse().y(), 240);
}

}  // namespace

class WindowStates : public ProgramTest {};

TEST_F(WindowStates, NormalState) {
    min_window();
    expect_state({133, 115, 510, 339, 0, 0, 1});
    expect_pixels(kNormalPixels, "normal");
    EXPECT_EQ(count_colour(149, 122, 204, 129, black), 0) << "no trace of the black caption word";
    EXPECT_GT(count_colour(149, 122, 364, 129, white), 100) << "white caption";
    EXPECT_GT(count_colour(511, 146, 514, 153, black), 0) << "\"Help\" reaches past the frame";
    int file_mark = first_row_with(138, 145, 154, 161, black);
    int window_mark = first_row_with(413, 420, 154, 162, black);
    EXPECT_EQ(window_mark, file_mark + 1) << "the mark under \"Window\" is one row lower";
}

TEST_F(WindowStates, MaximisedState) {
    max_window();
    expect_state({1, 1, 638, 478, 0, 1, 0});
    expect_pixels(kMaximisedPixels, "maximised");
    EXPECT_EQ(pixel(17, 8), black) << "black caption word shows as a shadow";
    EXPECT_GT(count_colour(17, 8, 72, 15, black), 10);
    EXPECT_GT(count_colour(18, 7, 233, 14, white), 100) << "white caption";
    int file_mark = first_row_with(6, 13, 40, 47, black);
    int window_mark = first_row_with(281, 288, 40, 48, black);
    EXPECT_EQ(window_mark, file_mark + 1) << "the mark under \"Window\" is one row lower";
}

TEST_F(WindowStates, MinimisedState) {
    hid_window();
    expect_state({215, 450, 365, 470, 1, 0, 0});
    expect_pixels(kMinimisedPixels, "minimised");
    EXPECT_GT(count_colour(231, 457, 286, 464, black), 10) << "black word \"Vovorev\"";
    EXPECT_EQ(count_colour(232, 452, 300, 470, white), 0) << "no white caption";
    EXPECT_EQ(count_colour(0, 0, 639, 444, grey), 0) << "no menu bar, no client area";
}

// Each routine repaints the same screen whatever was there, and leaves the
// pointer visible even after several hides.
TEST_F(WindowStates, RepaintIsRepeatable) {
    for (auto routine : {min_window, max_window, hid_window}) {
        routine();
        platform::Framebuffer first = platform::screen();
        mouse_call(2, 0, 0, 0);
        mouse_call(2, 0, 0, 0);
        mouse_call(2, 0, 0, 0);
        platform::mouse().host_move(10, 10);
        routine();
        ASSERT_TRUE(testing_screen::same_screen(platform::screen(), first));
        EXPECT_TRUE(platform::mouse().visible());
        EXPECT_EQ(platform::mouse().x(), 320);
        EXPECT_EQ(platform::mouse().y(), 240);
    }
}

// The restore glyph moves to the minimise button only while minimised, and
// maxx is the same after the call as before.
TEST_F(WindowStates, RestoreGlyphShiftFollowsTheMinimisedFlag) {
    struct Case {
        std::int16_t hid;
        int front_left;
    } cases[] = {{1, 305}, {0, 325}, {2, 325}};
    for (const Case& c : cases) {
        platform::screen().clear(7);
        minx = 215, miny = 450, maxx = 365, maxy = 470;
        hid_status = c.hid;
        min_button();
        EXPECT_EQ(maxx, 365);
        EXPECT_EQ(pixel(c.front_left, 458), black) << "hid_status " << c.hid;
        EXPECT_EQ(pixel(c.front_left + 4, 464), grey) << "hid_status " << c.hid;
        EXPECT_EQ(pixel(c.front_left == 305 ? 325 : 305, 458), grey) << "hid_status " << c.hid;
    }
}
