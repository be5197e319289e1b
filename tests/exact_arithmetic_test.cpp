// Lines and stroked-text vertices are placed in 64-bit arithmetic. These
// tests hold lines to the exact wide formula, over many random lines across
// the whole int range, where a product of two coordinate differences no
// longer fits 64 bits, and vertices to exact values on both sides of that.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"
#include "tests/screen_helpers.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::screen;
using Wide = __int128;

using testing_screen::Picture;

// The line as the wide formula places it: step i of the major axis at
// minor + round(i * rise / length), halves away from the start, walked from
// the lower major end; only steps on the screen's major range are visited.
void wide_line(Picture& p, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    auto set = [&](Wide x, Wide y) {
        if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
            p[std::size_t(y) * kScreenWidth + std::size_t(x)] = colour;
    };
    const Wide dx = Wide(x2) - x1, dy = Wide(y2) - y1;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    Wide a1 = x_major ? x1 : y1, b1 = x_major ? y1 : x1, a2 = x_major ? x2 : y2, b2 = x_major ? y2 : x2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const Wide length = a2 - a1, rise = b2 >= b1 ? b2 - b1 : b1 - b2;
    const Wide limit = x_major ? kScreenWidth : kScreenHeight;
    if (length == 0) return set(x1, y1);
    const Wide first = std::max<Wide>(0, -a1), last = std::min<Wide>(length, limit - 1 - a1);
    for (Wide i = first; i <= last; ++i) {
        const Wide offset = (2 * i * rise + length) / (2 * length);
        const Wide b = b2 >= b1 ? b1 + offset : b1 - offset;
        if (x_major)
            set(a1 + i, b);
        else
            set(b, a1 + i);
    }
}

// Coordinates of every size: near the screen, the int16 range, the whole
// int range, and its very ends.
int any_coordinate(std::mt19937& rng) {
    static constexpr int kEnds[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1, 0, 639, 640, 479, 480};
    switch (rng() % 5) {
        case 0: return kEnds[rng() % std::size(kEnds)];
        case 1: return int(rng() % 900) - 130;
        case 2: return int(std::int16_t(rng()));
        default: return int(std::uint32_t(rng()));
    }
}

TEST(ExactArithmetic, LinesCoverThePixelsOfTheWideFormulaAtAnyCoordinates) {
    platform::reset_drawing_state();
    std::mt19937 rng(2026);
    Picture want(std::size_t(kScreenWidth) * kScreenHeight, 0);
    int drawn_on_screen = 0;
    for (int n = 0; n < 20000; ++n) {
        int x1 = any_coordinate(rng), y1 = any_coordinate(rng), x2 = any_coordinate(rng), y2 = any_coordinate(rng);
        // A quarter of the lines from a point on the screen, so that most
        // of them show something.
        if (n % 4 == 0) {
            x1 = int(rng() % kScreenWidth);
            y1 = int(rng() % kScreenHeight);
        }
        // Rows and columns, which are drawn as runs, at every size too.
        if (n % 8 == 1) y2 = y1;
        if (n % 8 == 2) x2 = x1;
        SCOPED_TRACE(::testing::Message() << "line(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ")");
        screen().clear(0);
        std::fill(want.begin(), want.end(), 0);
        setcolor(14);
        line(x1, y1, x2, y2);
        wide_line(want, x1, y1, x2, y2, 14);
        ASSERT_TRUE(testing_screen::screen_is(want));
        drawn_on_screen += std::find(want.begin(), want.end(), 14) != want.end();
    }
    // The comparison meant something: most lines crossed the screen.
    EXPECT_GT(drawn_on_screen, 5000);
}

// A vertex lands at origin + units * 9 * mul / (10 * div), rounded half
// away from zero and clamped to int: each row's value worked out by hand
// in exact fractions. The rows come in pairs across the size where the
// product no longer fits 64 bits (the same place reached either way), with
// exact halves on both sides of it, and at the ends of int.
TEST(ExactArithmetic, StrokedVerticesLandWhereTheExactFractionPutsThem) {
    constexpr std::int64_t k2e58 = std::int64_t(1) << 58, k2e59 = std::int64_t(1) << 59;
    constexpr std::int64_t k2e62 = std::int64_t(1) << 62;
    struct Case {
        int origin;
        std::int64_t units;
        int mul, div;
        int want;
    };
    const Case cases[] = {
        {0, 5, 1, 1, 5},  // 4.5 pixels: the half goes away from zero
        {0, -5, 1, 1, -5},
        {100, 10, 1, 1, 109},
        {0, k2e58, 1, 1 << 27, 1932735283},  // 0.9 * 2^31 = 1932735283.2, in 64 bits
        {0, k2e59, 1, 1 << 28, 1932735283},  // the same place, past 64 bits
        {0, -k2e59, 1, 1 << 28, -1932735283},
        {0, 2000000001, 5 << 27, 9 << 27, 1000000001},  // 1000000000.5, past 64 bits
        {0, -2000000001, 5 << 27, 9 << 27, -1000000001},
        {-7, 2000000001, 5 << 27, 9 << 27, 999999994},
        {INT_MAX, 10, 1, 1, INT_MAX},  // clamped
        {INT_MIN, -10, 1, 1, INT_MIN},
        {0, k2e62, INT_MAX, 1, INT_MAX},
        {0, k2e62, -INT_MAX, 1, INT_MIN},
        {0, -INT64_MAX, INT_MAX, 1, INT_MIN},
        {INT_MAX, -k2e62, 1, INT_MAX, 214748363},  // INT_MAX - 1932735283.6 rounded
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::stroked_coordinate(c.origin, c.units, c.mul, c.div), c.want)
            << "origin " << c.origin << ", units " << c.units << ", " << c.mul << "/" << c.div;
}

}  // namespace
