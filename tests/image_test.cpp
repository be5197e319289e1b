// Saving and restoring screen areas: sizes, round trips at the screen's
// edges and corners, off-screen parts, the combining ops and null buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "tests/screen_helpers.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::screen;

std::uint8_t pattern(int x, int y) { return std::uint8_t((x * 7 + y * 3 + x / 5) & 15); }

void paint_pattern() { testing_screen::paint(pattern); }

bool on_screen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

class Image : public ::testing::Test {
protected:
    void SetUp() override { platform::reset_drawing_state(); }
};

TEST_F(Image, ImagesizeIsFourPlusOneBytePerPixelOrZero) {
    struct Case {
        int left, top, right, bottom;
        std::uint16_t bytes;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5},
        {134, 156, 283, 355, 4 + 150 * 200},  // under the system menu
        {141, 278, 276, 302, 4 + 136 * 25},   // under a lit menu item
        {-10, -10, 9, 9, 4 + 20 * 20},        // off-screen parts count too
        {0, 0, 65530, 0, 65535},              // the largest image
        {0, 0, 65531, 0, 0},                  // one pixel more does not fit
        {0, 0, 255, 255, 0},
        {0, 0, 639, 479, 0},  // the whole screen is too large
        {10, 10, 9, 10, 0},   // empty: left > right
        {10, 10, 10, 9, 0},   // empty: top > bottom
        {-32768, -32768, 32767, 32767, 0},
        {32767, 0, -32768, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << " " << c.right << "," << c.bottom);
        EXPECT_EQ(imagesize(c.left, c.top, c.right, c.bottom), c.bytes);
    }
}

// Saved at a rectangle, put back at the same point on a blank screen: the
// on-screen part comes back exactly, nothing else is touched, and the
// off-screen part was stored as 0.
TEST_F(Image, RoundTripsAtTheEdgesAndCorners) {
    struct Case {
        int left, top, right, bottom;
    };
    // clang-format off
    const Case cases[] = {
        {134, 156, 283, 355}, {0, 0, 19, 9},      {-7, -5, 12, 8},     {630, -3, 645, 10},
        {-20, 470, 5, 490},   {625, 465, 650, 495}, {300, -40, 320, 0}, {639, 479, 639, 479},
        {-100, -100, -90, -90}, {700, 100, 710, 110}, {0, 300, 639, 399},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << " " << c.right << "," << c.bottom);
        const std::uint16_t size = imagesize(c.left, c.top, c.right, c.bottom);
        ASSERT_GT(size, 0);
        std::vector<std::uint8_t> saved(size, 0xAB);
        paint_pattern();
        getimage(c.left, c.top, c.right, c.bottom, saved.data());

        const int w = c.right - c.left + 1, h = c.bottom - c.top + 1;
        EXPECT_EQ(saved[0] | saved[1] << 8, w);
        EXPECT_EQ(saved[2] | saved[3] << 8, h);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int x = c.left + col, y = c.top + row;
                ASSERT_EQ(saved[std::size_t(4 + row * w + col)], on_screen(x, y) ? pattern(x, y) : 0)
                    << "(" << x << ", " << y << ")";
            }

        screen().clear(5);
        const std::uint64_t before = screen().generation();
        putimage(c.left, c.top, saved.data(), 0);
        const auto inside = [&](int x, int y) { return c.left <= x && x <= c.right && c.top <= y && y <= c.bottom; };
        ASSERT_TRUE(testing_screen::screen_is(
            testing_screen::picture_of([&](int x, int y) { return inside(x, y) ? pattern(x, y) : 5; })));
        const bool any_visible = c.left < kScreenWidth && c.right >= 0 && c.top < kScreenHeight && c.bottom >= 0;
        if (any_visible) {
            EXPECT_GT(screen().generation(), before);
        }
    }
}

TEST_F(Image, PutimageElsewhereIsClippedAtTheScreenEdges) {
    paint_pattern();
    const std::uint16_t size = imagesize(100, 100, 129, 119);
    std::vector<std::uint8_t> saved(size);
    getimage(100, 100, 129, 119, saved.data());
    for (const std::pair<int, int>& at :
         {std::pair{625, 470}, std::pair{-20, -15}, std::pair{-32768, 32767}, std::pair{32767, 5}}) {
        const int px = at.first, py = at.second;
        SCOPED_TRACE(::testing::Message() << px << "," << py);
        screen().clear(2);
        putimage(px, py, saved.data(), 0);
        ASSERT_TRUE(testing_screen::screen_is(testing_screen::picture_of([&](int x, int y) {
            const int col = x - px, row = y - py;
            const bool inside = col >= 0 && col < 30 && row >= 0 && row < 20;
            return inside ? pattern(100 + col, 100 + row) : 2;
        })));
    }
}

TEST_F(Image, PutimageOpsCombineWithTheScreen) {
    struct Case {
        int op;
        std::uint8_t screen, saved, result;
    };
    const Case cases[] = {
        {0, 0b1010, 0b0110, 0b0110},  // copy
        {1, 0b1010, 0b0110, 0b1100},  // XOR
        {2, 0b1010, 0b0110, 0b1110},  // OR
        {3, 0b1010, 0b0110, 0b0010},  // AND
        {4, 0b1010, 0b0110, 0b1001},  // NOT: the inverted saved pixel
        {9, 0b1010, 0b0110, 0b0110},  // unknown ops copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        screen().clear(c.saved);
        std::vector<std::uint8_t> saved(imagesize(10, 10, 12, 11));
        getimage(10, 10, 12, 11, saved.data());
        screen().clear(c.screen);
        putimage(10, 10, saved.data(), c.op);
        EXPECT_EQ(screen().at(10, 10), c.result);
        EXPECT_EQ(screen().at(12, 11), c.result);
        EXPECT_EQ(screen().at(13, 11), c.screen);
    }
}

TEST_F(Image, NullBuffersAndUnsavableRectanglesAreIgnored) {
    paint_pattern();
    const std::uint64_t before = screen().generation();
    getimage(0, 0, 10, 10, nullptr);
    putimage(0, 0, nullptr, 0);
    EXPECT_EQ(screen().generation(), before);

    // Rectangles whose imagesize is 0 write nothing into the buffer.
    std::vector<std::uint8_t> buffer(64, 0xAB);
    getimage(10, 10, 9, 20, buffer.data());
    getimage(0, 0, 639, 479, buffer.data());
    for (std::uint8_t b : buffer) ASSERT_EQ(b, 0xAB);

    // A header that no getimage could have written is not put.
    const std::vector<std::vector<std::uint8_t>> headers = {
        {0, 0, 5, 0},              // zero width
        {5, 0, 0, 0},              // zero height
        {0x2C, 0x01, 0x2C, 0x01},  // 300 x 300: too large
    };
    for (const auto& header : headers) {
        std::vector<std::uint8_t> image = header;
        image.resize(64, 3);
        putimage(0, 0, image.data(), 0);
    }
    EXPECT_EQ(screen().generation(), before);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(screen().at(x, y), pattern(x, y));
}

// An area too large for a 16-bit size, saved the way the program saves:
// into a block of imagesize bytes, here 0. The save stores nothing and the
// restore does nothing; under AddressSanitizer a read of the size fields
// from the empty block would end the test. The same block can then hold a
// real save (a freed block handed out again).
TEST_F(Image, AZeroSizeSaveStoresNothingAndItsRestoreDoesNothing) {
    paint_pattern();
    const std::uint16_t size = imagesize(0, 0, 639, 479);
    ASSERT_EQ(size, 0);
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr) << "malloc(0) gives a block of no bytes here";
    getimage(0, 0, 639, 479, block);
    screen().clear(5);
    const std::uint64_t before = screen().generation();
    putimage(0, 0, block, 0);
    putimage(100, 100, block, 1);
    EXPECT_EQ(screen().generation(), before);
    EXPECT_EQ(screen().at(0, 0), 5);
    std::free(block);

    // A real save in a buffer that last held an empty one is put back.
    std::vector<std::uint8_t> buffer(imagesize(0, 0, 9, 9));
    getimage(0, 0, 639, 479, buffer.data());
    paint_pattern();
    getimage(0, 0, 9, 9, buffer.data());
    screen().clear(5);
    putimage(0, 0, buffer.data(), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(screen().at(x, y), pattern(x, y));
}

}  // namespace
