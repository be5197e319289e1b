// The composed frame and the screen as a PNG file: palette colours, the arrow laid over the copy only
// while the driver shows it, clipped at the screen's edges, and never in
// the framebuffer.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_compose.h"
#include "platform/graphics.h"
#include "platform/present/png_file.h"
#include "platform/screen/framebuffer.h"
#include "tests/screen_helpers.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;

std::uint32_t xrgb_of(int index) {
    const platform::Rgb& c = platform::kPalette[std::size_t(index)];
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

// The screen's rows read back from a PNG file with libpng, which checks
// every chunk's CRC and the image data's Adler-32 on the way: empty when it
// cannot, or when the file is no 640 x 480 picture of RGB pixels.
std::vector<std::uint8_t> read_png_rgb(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    if (image.width != unsigned(kScreenWidth) || image.height != unsigned(kScreenHeight)) return {};
    if ((image.format & PNG_FORMAT_FLAG_COLORMAP) != 0) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    return rgb;
}

// The file holds the screen, pixel for pixel, in the palette's colours.
::testing::AssertionResult file_holds_screen(const std::string& path) {
    const std::vector<std::uint8_t> rgb = read_png_rgb(path);
    if (rgb.empty()) return ::testing::AssertionFailure() << "libpng did not read " << path << " back";
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint8_t* p = &rgb[std::size_t(y * kScreenWidth + x) * 3];
            if ((std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]) != xrgb_of(platform::screen().at(x, y)))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
        }
    return ::testing::AssertionSuccess();
}

class FrameCompose : public ::testing::Test {
protected:
    void SetUp() override {
        testing_screen::paint([](int x, int y) { return (x / 3 + y) % 15 + 1; });  // never black
        platform::mouse().reset();
    }
    void TearDown() override { platform::mouse().reset(); }

    static constexpr int kPitch = kScreenWidth + 13;
    std::vector<std::uint32_t> compose(bool with_pointer) {
        std::vector<std::uint32_t> out(std::size_t(kPitch) * kScreenHeight, 0xDEADBEEF);
        platform::compose_xrgb(out.data(), kPitch, with_pointer);
        return out;
    }
    // Pixels of the frame that differ from the screen through the palette.
    static std::vector<std::pair<int, int>> changed(const std::vector<std::uint32_t>& frame) {
        std::vector<std::pair<int, int>> at;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (frame[std::size_t(y) * kPitch + x] != xrgb_of(platform::screen().at(x, y))) at.push_back({x, y});
        return at;
    }
};

TEST_F(FrameCompose, TheArrowShowsOnlyWhileTheDriverShowsItAndOnlyWhenAskedFor) {
    EXPECT_TRUE(changed(compose(true)).empty()) << "hidden after a reset";
    platform::mouse().show();
    EXPECT_TRUE(changed(compose(false)).empty());
    const auto arrow = changed(compose(true));
    ASSERT_FALSE(arrow.empty());
    for (auto [x, y] : arrow) {
        EXPECT_GE(x, 320);
        EXPECT_LT(x, 320 + platform::kArrowWidth);
        EXPECT_GE(y, 240);
        EXPECT_LT(y, 240 + platform::kArrowHeight);
    }
    // The hot spot is the top-left pixel, black outline, with white fill inside.
    const auto frame = compose(true);
    EXPECT_EQ(frame[std::size_t(240 * kPitch + 320)], xrgb_of(0));
    EXPECT_EQ(frame[std::size_t(245 * kPitch + 322)], xrgb_of(15));
    // The padding beyond each row is left alone.
    EXPECT_EQ(frame[std::size_t(10 * kPitch + kScreenWidth)], 0xDEADBEEFu);
}

TEST_F(FrameCompose, TheArrowIsClippedAtTheScreenCornerAndNeverEntersTheFramebuffer) {
    platform::mouse().show();
    platform::mouse().host_move(639, 479);
    const std::uint64_t generation = platform::screen().generation();
    const std::uint8_t under = platform::screen().at(639, 479);
    const auto frame = compose(true);
    EXPECT_EQ(changed(frame), (std::vector<std::pair<int, int>>{{639, 479}}));
    EXPECT_EQ(frame[std::size_t(479 * kPitch + 639)], xrgb_of(0));
    EXPECT_EQ(platform::screen().at(639, 479), under);
    EXPECT_EQ(platform::screen().generation(), generation);
}

// The arrow the driver shows, pixel by pixel: '#' black, '.' white, ' ' the
// screen showing through. Its top-left pixel is the hot spot.
// clang-format off
constexpr const char* kArrowMask[platform::kArrowHeight] = {
    "#          ",
    "##         ",
    "#.#        ",
    "#..#       ",
    "#...#      ",
    "#....#     ",
    "#.....#    ",
    "#......#   ",
    "#.......#  ",
    "#........# ",
    "#.....#####",
    "#..#..#    ",
    "#.# #..#   ",
    "##  #..#   ",
    "#    #..#  ",
    "     #..#  ",
    "      #..# ",
    "      #..# ",
    "       ##  ",
};
// clang-format on

// Where the first composed pixel differs from the screen with the arrow's
// mask laid over at (ax, ay), clipped at the screen's edges; "" when none.
std::string arrow_mask_problem(const std::function<int(int, int)>& composed, int ax, int ay) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            int want = platform::screen().at(x, y);
            const int row = y - ay, col = x - ax;
            if (row >= 0 && row < platform::kArrowHeight && col >= 0 && col < platform::kArrowWidth) {
                const char cell = kArrowMask[row][col];
                if (cell == '#') want = 0;
                if (cell == '.') want = 15;
            }
            if (composed(x, y) != want)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(composed(x, y)) + ", expected " + std::to_string(want);
        }
    return "";
}

// The arrow is its mask in every form a host takes the frame in (palette
// indices for a video, 0x00RRGGBB words for a window), whole in the middle
// of the screen and cut at the right and bottom edges, over a screen of
// neither black nor white so that each of its pixels shows.
TEST_F(FrameCompose, TheArrowIsItsPixelMaskInEveryForm) {
    testing_screen::paint([](int x, int y) { return (x + 2 * y) % 14 + 1; });
    platform::mouse().show();
    for (const auto& [ax, ay] : {std::pair{200, 100}, std::pair{634, 470}}) {
        platform::mouse().host_move(ax, ay);
        std::vector<std::uint8_t> indices(std::size_t(kScreenWidth) * kScreenHeight);
        platform::compose_indices(indices.data(), true);
        EXPECT_EQ(arrow_mask_problem([&](int x, int y) { return indices[std::size_t(y) * kScreenWidth + x]; }, ax, ay),
                  "")
            << "indices, the arrow at (" << ax << ", " << ay << ")";
        const auto xrgb = compose(true);
        const auto index_of = [&](int x, int y) {
            for (int i = 0; i < 16; ++i)
                if (xrgb_of(i) == xrgb[std::size_t(y) * kPitch + x]) return i;
            return -1;
        };
        EXPECT_EQ(arrow_mask_problem(index_of, ax, ay), "") << "xrgb, the arrow at (" << ax << ", " << ay << ")";
    }
}

TEST_F(FrameCompose, RgbaMatchesXrgb) {
    platform::mouse().show();
    platform::mouse().host_move(100, 50);
    const auto xrgb = compose(true);
    std::vector<std::uint8_t> rgba(std::size_t(kScreenWidth) * kScreenHeight * 4);
    platform::compose_rgba(rgba.data(), true);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint8_t* p = &rgba[std::size_t(y * kScreenWidth + x) * 4];
            ASSERT_EQ(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2], xrgb[std::size_t(y * kPitch + x)]);
            ASSERT_EQ(p[3], 255);
        }
}

TEST_F(FrameCompose, ThePngHoldsTheScreenInPaletteColoursWithoutThePointer) {
    platform::mouse().show();
    const std::string path = ::testing::TempDir() + "screen_" + std::to_string(getpid()) + ".png";
    std::string why;
    ASSERT_TRUE(platform::write_screen_png(path, why)) << why;

    EXPECT_TRUE(file_holds_screen(path));
    std::remove(path.c_str());

    EXPECT_FALSE(platform::write_screen_png("/nonexistent-folder/screen.png", why));
    EXPECT_EQ(why, "No such file or directory");
}

TEST(PngFile, EveryKindOfScreenReadsBackPixelForPixel) {
    // Screens that take each way the writer packs pixels: long runs of one
    // colour, rows like the row above, rows that differ from it only in
    // places, and no repeats at all (every pixel written as itself).
    std::mt19937 rng(4);
    struct Case {
        const char* what;
        std::function<int(int, int)> colour;
    } cases[] = {
        {"all black", [](int, int) { return 0; }},
        {"all white", [](int, int) { return 15; }},
        {"vertical stripes", [](int x, int) { return x % 16; }},
        {"horizontal stripes", [](int, int y) { return (y / 3) % 16; }},
        {"noise", [&](int, int) { return int(rng() % 16); }},
        {"noise in pairs", [&](int, int) { return int(rng() % 2) * 9; }},
        {"a box and a dot",
         [](int x, int y) { return (x > 100 && x < 500 && y > 50 && y < 300) ? 7
                                   : (x == 639 && y == 479)                  ? 4
                                                                             : 1; }},
        {"rows that repeat in part", [](int x, int y) { return x < 320 ? 3 : (x + y) % 5; }},
    };
    const std::string path = ::testing::TempDir() + "kinds_" + std::to_string(getpid()) + ".png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_screen::paint(c.colour);
        std::string why;
        ASSERT_TRUE(platform::write_screen_png(path, why)) << why;
        EXPECT_TRUE(file_holds_screen(path));
    }
    std::remove(path.c_str());
}

}  // namespace
