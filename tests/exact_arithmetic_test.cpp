// Lines and stroked-text vertices are placed in 64-bit arithmetic. These
// tests hold them to the exact wide formulas they replace, over many random
// lines and vertices across the whole int range, where a product of two
// coordinate differences no longer fits 64 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::screen;
using Wide = __int128;

using Picture = std::vector<std::uint8_t>;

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

bool screen_holds(const Picture& p) {
    for (int y = 0; y < kScreenHeight; ++y)
        if (std::memcmp(screen().row(y), &p[std::size_t(y) * kScreenWidth], kScreenWidth) != 0) return false;
    return true;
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
        ASSERT_TRUE(screen_holds(want));
        drawn_on_screen += std::find(want.begin(), want.end(), 14) != want.end();
    }
    // The comparison meant something: most lines crossed the screen.
    EXPECT_GT(drawn_on_screen, 5000);
}

// The vertex placement it replaces: origin + round(units * 9 * mul / (10 *
// div)), halves away from zero, in 128 bits, clamped to int.
int wide_coordinate(int origin, std::int64_t units, int mul, int div) {
    const Wide num = Wide(units) * 9 * mul, den = Wide(10) * div;
    const Wide q = num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
    return int(std::clamp<Wide>(origin + q, INT_MIN, INT_MAX));
}

TEST(ExactArithmetic, StrokedVerticesLandWhereTheWideFormulaPutsThem) {
    std::mt19937_64 rng(1966);
    auto any_int = [&] {
        switch (rng() % 4) {
            case 0: return int(rng() % 21) - 10;
            case 1: return int(std::int16_t(rng()));
            case 2: return int(rng() % 2 ? INT_MAX - int(rng() % 3) : INT_MIN + int(rng() % 3));
            default: return int(std::uint32_t(rng()));
        }
    };
    // Glyph units: one glyph's, a line of text's, and far beyond any text,
    // where the product leaves 64 bits.
    auto any_units = [&]() -> std::int64_t {
        switch (rng() % 4) {
            case 0: return std::int64_t(rng() % 200) - 100;
            case 1: return std::int64_t(rng() % 20000);
            case 2: return std::int64_t(rng() >> 8) - (std::int64_t(1) << 55);
            default: return std::int64_t(rng() >> 1) * (rng() % 2 ? 1 : -1);
        }
    };
    for (int n = 0; n < 200000; ++n) {
        const int origin = any_int(), mul = any_int();
        const int d = any_int();
        const int div = d == INT_MIN ? INT_MAX : std::max(1, std::abs(d));
        const std::int64_t units = any_units();
        ASSERT_EQ(platform::stroked_coordinate(origin, units, mul, div), wide_coordinate(origin, units, mul, div))
            << "origin " << origin << ", units " << units << ", " << mul << "/" << div;
    }
    // Exact halves round away from zero: 5 units at 1/1 is 4.5 pixels.
    EXPECT_EQ(platform::stroked_coordinate(0, 5, 1, 1), 5);
    EXPECT_EQ(platform::stroked_coordinate(0, -5, 1, 1), -5);
    EXPECT_EQ(platform::stroked_coordinate(100, 10, 1, 1), 109);
}

}  // namespace
