// Bars and lines at any coordinates: exactly the on-screen part of the
// shape is drawn, nothing else changes, and nothing is written outside the
// framebuffer (the sanitized build checks the last part).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "tests/screen_helpers.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::screen;

// Checks bar and line by comparing the whole screen with a picture worked out separately here. The
// fixture puts the drawing state and the background back before each test; a test then draws,
// builds its expected picture from background_picture and set, and hands it to screen_is, so a
// stray pixel fails as surely as a missing one. Fixed cases cover known edges and constant-seeded
// random ones add to them, so a failing case comes back on the next run. The later tests read
// pixels or the screen's generation counter directly.
constexpr std::uint8_t kBackground = 6;

// A picture of the whole screen, to compare with what was drawn.
using testing_screen::Picture;
using testing_screen::screen_is;

Picture background_picture() { return Picture(std::size_t(kScreenWidth) * kScreenHeight, kBackground); }

// Points off the screen are dropped, so callers can pass a shape's full coordinates and leave the
// clipping to this check. It must come before the index is formed: x = 640 on row 0 would
// otherwise land on the first pixel of row 1.
void set(Picture& p, long long x, long long y, std::uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) p[std::size_t(y * kScreenWidth + x)] = colour;
}

// Coordinates that find clipping faults: the int16 extremes, the screen's
// edges and one past them, and plain random values near and far.
int interesting_coordinate(std::mt19937& rng) {
    static constexpr int kEdges[] = {-32768, 32767, -32767, 32766, -1,  0,   1,   638, 639,
                                     640,    641,   478,    479,   480, 481, 647, 485};
    // Each way is taken about a quarter of the time: a listed edge, -130 to 769, any int16 value,
    // or -30 to 669. The two narrow ranges keep many shapes partly on the screen, which the full
    // int16 range would rarely do.
    switch (rng() % 4) {
        case 0: return kEdges[rng() % std::size(kEdges)];
        case 1: return int(rng() % 900) - 130;
        case 2: return int(std::int16_t(rng()));
        default: return int(rng() % 700) - 30;
    }
}

// The drawing state and the screen are shared by all tests in the process, so both are set again
// before each one.
class GraphicsClipping : public ::testing::Test {
protected:
    void SetUp() override {
        platform::reset_drawing_state();
        screen().clear(kBackground);
    }
};

TEST_F(GraphicsClipping, BarFillsExactlyTheOnScreenPartOfItsInclusiveRectangle) {
    struct Case {
        int left, top, right, bottom;
    };
    // clang-format off
    std::vector<Case> cases = {
        {0, 0, 0, 0},             {639, 479, 639, 479},     {1, 1, 647, 485},  // the maximised backdrop
        {-32768, -32768, 32767, 32767}, {640, 0, 700, 479}, {0, 480, 639, 500},
        {-5, -5, -1, 479},        {100, 200, 100, 200},     {-32768, 10, -32768, 20},
        {300, 300, 200, 250},  // corners given the other way round: the same rectangle
    };
    // clang-format on
    std::mt19937 rng(1234);
    for (int i = 0; i < 150; ++i)
        cases.push_back({interesting_coordinate(rng), interesting_coordinate(rng), interesting_coordinate(rng),
                         interesting_coordinate(rng)});

    std::uint8_t colour = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "bar(" << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom << ")");
        screen().clear(kBackground);
        colour = std::uint8_t((colour + 5) % 16 == kBackground ? (colour + 6) % 16 : (colour + 5) % 16);
        setfillstyle(1, colour);
        bar(c.left, c.top, c.right, c.bottom);

        const int l = std::min(c.left, c.right), r = std::max(c.left, c.right);
        const int t = std::min(c.top, c.bottom), b = std::max(c.top, c.bottom);
        ASSERT_TRUE(screen_is(testing_screen::picture_of(
            [&](int x, int y) { return l <= x && x <= r && t <= y && y <= b ? colour : kBackground; })));
    }
}

// The usual error-accumulating walk over the whole line, from the end with
// the lower coordinate on the major axis, halves rounded away from it.
Picture reference_line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    Picture p = background_picture();
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    long long a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1;
    long long a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
    // Walking from the lower end makes the result independent of the order in which the ends are
    // given.
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const long long length = a2 - a1, rise = std::abs(b2 - b1), step = b2 >= b1 ? 1 : -1;
    // Starting at half the threshold of 2 * length rounds to the nearest row or column. For (0, 0)
    // to (5, 2) the error runs 5, 9, then 13, which steps and leaves 3; the rows for x = 0 to 5
    // are 0, 0, 1, 1, 2, 2.
    long long error = length, b = b1;
    for (long long a = a1; a <= a2; ++a) {
        if (x_major)
            set(p, a, b, colour);
        else
            set(p, b, a, colour);
        error += 2 * rise;
        // One step is enough, as rise never exceeds length. For a single point both are 0 and b
        // moves only after the pixel is set, when the loop is over.
        if (error >= 2 * length) {
            b += step;
            error -= 2 * length;
        }
    }
    return p;
}

// Clipping must not shift where a line steps. From (-100, 479) to (739, 480) the reference moves
// down at x = 320, so just columns 0 to 319 of row 479 are drawn.
TEST_F(GraphicsClipping, LineDrawsTheOnScreenPixelsOfTheWholeLineAndNothingElse) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // clang-format off
    std::vector<Case> cases = {
        {10, 10, 10, 10},   {0, 0, 639, 0},        {639, 0, 639, 479},  {-50, 240, 700, 240},
        {320, -32768, 320, 32767}, {-32768, -32768, 32767, 32767}, {32767, -32768, -32768, 32767},
        {0, 0, 5, 2},       {5, 2, 0, 0},          {-100, 479, 739, 480}, {100, 100, 103, 200},
    };
    // clang-format on
    std::mt19937 rng(99);
    for (int i = 0; i < 150; ++i)
        cases.push_back({interesting_coordinate(rng), interesting_coordinate(rng), interesting_coordinate(rng),
                         interesting_coordinate(rng)});

    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        screen().clear(kBackground);
        setcolor(12);
        line(c.x1, c.y1, c.x2, c.y2);
        ASSERT_TRUE(screen_is(reference_line(c.x1, c.y1, c.x2, c.y2, 12)));
    }
}

TEST_F(GraphicsClipping, ALineAndItsReverseCoverTheSamePixels) {
    std::mt19937 rng(7);
    for (int i = 0; i < 100; ++i) {
        const int x1 = int(rng() % 700) - 30, y1 = int(rng() % 540) - 30;
        const int x2 = int(rng() % 700) - 30, y2 = int(rng() % 540) - 30;
        SCOPED_TRACE(::testing::Message() << "line(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ")");
        screen().clear(kBackground);
        setcolor(3);
        line(x1, y1, x2, y2);
        const Picture forward = testing_screen::snapshot();
        screen().clear(kBackground);
        line(x2, y2, x1, y1);
        ASSERT_TRUE(screen_is(forward));
    }
}

// Negative values tell the low four bits from C++'s remainder: -1 must draw 15, while -1 % 16 is
// -1. Reading (30, 20) also shows that a line includes its last point.
TEST_F(GraphicsClipping, ColoursAreTakenModuloSixteen) {
    struct Case {
        int given;
        std::uint8_t drawn;
    };
    const Case cases[] = {{15, 15}, {16, 0}, {20, 4}, {-1, 15}, {0x7FFF, 15}, {-16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        setfillstyle(1, c.given);
        bar(5, 5, 6, 6);
        EXPECT_EQ(screen().at(5, 5), c.drawn);
        setcolor(c.given);
        line(20, 20, 30, 20);
        EXPECT_EQ(screen().at(30, 20), c.drawn);
    }
}

TEST_F(GraphicsClipping, EveryFillPatternFillsSolid) {
    for (int pattern : {0, 1, 2, 11, 12, -3}) {
        SCOPED_TRACE(pattern);
        screen().clear(kBackground);
        setfillstyle(pattern, 9);
        bar(10, 10, 19, 19);
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) ASSERT_EQ(screen().at(x, y), 9);
    }
}

TEST_F(GraphicsClipping, VisibleDrawingAdvancesTheGenerationAndCleardeviceBlackens) {
    const std::uint64_t before = screen().generation();
    setfillstyle(1, 4);
    bar(0, 0, 3, 3);
    const std::uint64_t after_bar = screen().generation();
    EXPECT_GT(after_bar, before);
    line(5, 5, 9, 9);
    EXPECT_GT(screen().generation(), after_bar);

    const std::uint64_t before_clear = screen().generation();
    cleardevice();
    EXPECT_GT(screen().generation(), before_clear);
    EXPECT_TRUE(screen_is(Picture(std::size_t(kScreenWidth) * kScreenHeight, 0)));
}

}  // namespace
