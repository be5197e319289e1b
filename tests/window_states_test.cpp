// The three window states, pixel by pixel, with the flags and rectangle each
// one sets and the pointer it hands back.
#include <gtest/gtest.h>

#include "app/program.h"
#include "app/state.h"
#include "platform/framebuffer.h"
#include "platform/mouse_driver.h"
#include "tests/program_fixture.h"

using namespace testing_program;

namespace {

constexpr int black = 0, blue = 1, grey = 7, dark = 8, light_blue = 9, white = 15;

int count_colour(int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += platform::screen().at(x, y) == colour;
    return n;
}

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
    const PixelCheck rows[] = {
        {0, 0, black, "screen outside the panel"},
        {122, 200, black, "left of the outer panel"},
        {521, 200, black, "right of the outer panel"},
        {300, 350, black, "below the outer panel"},
        {123, 105, white, "panel's top-left corner"},
        {519, 105, white, "panel's top line, last column"},
        {520, 105, grey, "panel's top line stops one column short"},
        {123, 349, white, "panel's left line, bottom"},
        {520, 349, grey, "panel's bottom-right corner: no shadow"},
        {300, 349, grey, "panel's bottom edge: no shadow"},
        {133, 115, light_blue, "title bar top-left"},
        {511, 137, light_blue, "title bar bottom-right, one column past maxx"},
        {512, 120, grey, "panel right of the title bar"},
        {300, 138, grey, "menu bar"},
        {138, 117, white, "icon top-left"},
        {148, 117, black, "icon top-right"},
        {138, 133, white, "icon bottom-left"},
        {148, 133, black, "icon bottom-right"},
        {143, 125, grey, "icon face, no glyph"},
        {466, 117, white, "minimise top line, one column past its face"},
        {466, 118, light_blue, "title bar between minimise and maximise"},
        {466, 133, light_blue, "title bar between minimise and maximise, bottom"},
        {446, 133, black, "minimise bottom line starts left of its face"},
        {464, 133, grey, "minimise bottom line stops two short"},
        {465, 117, black, "minimise top-right"},
        {447, 125, white, "minimise left column"},
        {448, 129, black, "minimise glyph top-left"},
        {462, 131, black, "minimise glyph bottom-right"},
        {463, 130, grey, "right of the minimise glyph"},
        {467, 117, white, "maximise top-left"},
        {487, 117, black, "maximise top-right"},
        {467, 133, white, "maximise bottom-left"},
        {470, 119, black, "maximise glyph top-left"},
        {483, 131, black, "maximise glyph bottom-right"},
        {476, 121, black, "maximise glyph top edge, third row"},
        {476, 122, grey, "inside the maximise glyph"},
        {488, 125, light_blue, "title bar between maximise and close"},
        {489, 125, light_blue, "title bar between maximise and close"},
        {490, 117, white, "close top-left"},
        {508, 117, white, "close top line ends at maxx - 2"},
        {509, 117, black, "close top-right"},
        {490, 133, white, "close bottom-left"},
        {509, 133, black, "close bottom-right"},
        {510, 125, light_blue, "title bar right of the close button"},
        {497, 125, black, "close cross, centre row"},
        {502, 125, black, "close cross, centre row"},
        {496, 125, grey, "close cross, left of the centre"},
        {503, 125, grey, "close cross, right of the centre"},
        {494, 122, black, "close cross, top-left arm"},
        {505, 122, black, "close cross, top-right arm"},
        {135, 165, white, "client area top-left"},
        {509, 337, white, "client area bottom-right"},
        {134, 164, black, "frame top-left"},
        {300, 164, black, "frame top edge"},
        {134, 300, black, "frame left edge"},
        {510, 164, white, "frame top-right"},
        {510, 339, white, "frame bottom-right"},
        {134, 339, white, "frame bottom-left"},
        {134, 338, black, "frame left edge, last row"},
        {135, 338, grey, "backdrop line above the bottom edge"},
        {509, 338, grey, "backdrop line above the bottom edge"},
        {510, 338, white, "frame right edge"},
        {133, 200, grey, "column minx below the title bar"},
        {511, 200, grey, "column maxx + 1 below the title bar"},
    };
    expect_pixels(rows, "normal");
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
    const PixelCheck rows[] = {
        {0, 0, black, "row 0 / column 0"},
        {0, 479, black, "column 0, bottom"},
        {639, 0, black, "row 0, right"},
        {320, 0, black, "row 0"},
        {0, 240, black, "column 0"},
        {1, 1, light_blue, "title bar top-left"},
        {639, 23, light_blue, "title bar reaches the last column"},
        {320, 24, blue, "dark blue stripe"},
        {320, 26, blue, "dark blue stripe, last row"},
        {639, 25, blue, "stripe reaches the last column"},
        {320, 27, grey, "menu bar"},
        {320, 30, grey, "menu bar"},
        {320, 477, grey, "backdrop line above the bottom edge"},
        {639, 300, grey, "last column"},
        {639, 479, grey, "bottom-right corner"},
        {320, 479, grey, "last row"},
        {6, 3, white, "icon top-left"},
        {16, 19, black, "icon bottom-right"},
        {575, 3, white, "minimise top-left"},
        {593, 3, black, "minimise top-right"},
        {574, 19, black, "minimise bottom line starts left of its face"},
        {576, 15, black, "minimise glyph"},
        {595, 3, white, "maximise/restore top-left"},
        {615, 19, black, "maximise/restore bottom-right"},
        {618, 3, white, "close top-left"},
        {637, 19, black, "close bottom-right"},
        {598, 9, black, "restore glyph: front box top-left"},
        {606, 17, black, "restore glyph: front box bottom-right"},
        {602, 14, grey, "restore glyph: inside the front box"},
        {604, 13, grey, "restore glyph: back box hidden behind the front box"},
        {602, 5, black, "restore glyph: back box top-left"},
        {610, 5, black, "restore glyph: back box top-right"},
        {610, 13, black, "restore glyph: back box bottom-right"},
        {607, 13, black, "restore glyph: back box bottom edge"},
        {602, 9, black, "restore glyph: back box left edge meets the front box"},
        {3, 51, white, "client area top-left"},
        {637, 476, white, "client area bottom-right"},
        {2, 50, black, "frame top-left"},
        {2, 477, black, "frame left edge, last row"},
        {638, 50, white, "frame top-right"},
        {638, 478, white, "frame bottom-right"},
        {2, 478, white, "frame bottom-left"},
    };
    expect_pixels(rows, "maximised");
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
    const PixelCheck rows[] = {
        {300, 300, black, "the screen above the strip"},
        {209, 460, black, "left of the strip"},
        {371, 460, black, "right of the strip"},
        {300, 477, black, "below the band"},
        {210, 445, white, "panel top-left"},
        {369, 445, white, "panel top line, last column"},
        {370, 445, grey, "panel top line stops one column short"},
        {210, 476, white, "band's left column"},
        {211, 476, dark, "band's bottom row starts at minx - 4"},
        {300, 476, dark, "band's bottom row"},
        {370, 476, dark, "band's bottom-right"},
        {370, 471, dark, "band's right column"},
        {370, 470, grey, "panel right edge above the band"},
        {215, 450, light_blue, "title bar top-left"},
        {366, 470, light_blue, "title bar's last visible row"},
        {366, 471, grey, "band covers the title bar's last rows"},
        {300, 472, grey, "band covers the title bar's last rows"},
        {220, 452, white, "icon top-left"},
        {230, 468, black, "icon bottom-right"},
        {302, 452, white, "minimise top-left"},
        {320, 452, black, "minimise top-right"},
        {322, 452, white, "maximise top-left"},
        {345, 452, white, "close top-left"},
        {364, 468, black, "close bottom-right"},
        {325, 454, black, "maximise glyph top-left"},
        {305, 458, black, "restore glyph on the minimise button"},
        {309, 464, grey, "inside the restore glyph's front box"},
        {309, 454, black, "restore glyph's back box"},
        {317, 462, black, "restore glyph's back box bottom-right"},
        {316, 465, grey, "no minimise glyph on the minimise button"},
        {303, 464, grey, "no minimise glyph on the minimise button"},
    };
    expect_pixels(rows, "minimised");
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
        for (int y = 0; y < platform::kScreenHeight; ++y)
            for (int x = 0; x < platform::kScreenWidth; ++x)
                ASSERT_EQ(platform::screen().at(x, y), first.at(x, y)) << x << "," << y;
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
