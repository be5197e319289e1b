// The window's geometry: where the screen sits in windows of many sizes,
// the mapping between window and screen pixels, the nearest-neighbour copy
// and the change detection that decides what a present sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/frame/frame_changes.h"
#include "platform/present/scaling.h"
#include "tests/reference_scaler.h"

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::PixelBox;
using platform::ScreenPlacement;

namespace {

struct FitCase {
    int window_w, window_h;
    int x, y, w, h;
};

constexpr FitCase kFits[] = {
    {640, 480, 0, 0, 640, 480},         // exactly one screen
    {1280, 960, 0, 0, 1280, 960},       // scale 2
    {1300, 1000, 10, 20, 1280, 960},    // scale 2 with bars around
    {2000, 960, 360, 0, 1280, 960},     // wide: bars left and right
    {1919, 1440, 319, 240, 1280, 960},  // one pixel short of scale 3
    {639, 479, 0, 0, 638, 479},         // just too small: shrunk, aspect kept
    {320, 480, 0, 120, 320, 240},       // narrow and shrunk: bars above and below
    {0, 0, 0, 0, 1, 1},                 // degenerate sizes never divide by zero
};

ScreenPlacement placement_of(const FitCase& c) { return ScreenPlacement::fit(c.window_w, c.window_h); }

}  // namespace

TEST(WindowScaling, FitsTheLargestWholeScaleCentredElseShrinks) {
    for (const FitCase& c : kFits) {
        const ScreenPlacement p = placement_of(c);
        EXPECT_EQ(p.x, c.x) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(p.y, c.y) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(p.w, c.w) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(p.h, c.h) << c.window_w << "x" << c.window_h;
    }
}

TEST(WindowScaling, WindowAndScreenPixelsMapBothWays) {
    for (const FitCase& c : kFits) {
        const ScreenPlacement p = placement_of(c);
        if (p.w < kScreenWidth) continue;  // shrunk: some pixels are not shown
        for (int sy = 0; sy < kScreenHeight; sy += 7)
            for (int sx = 0; sx < kScreenWidth; sx += 5) {
                int wx = 0, wy = 0, bx = -1, by = -1;
                p.to_window(sx, sy, wx, wy);
                ASSERT_TRUE(p.contains(wx, wy));
                p.to_screen(wx, wy, bx, by);
                ASSERT_EQ(bx, sx) << c.window_w << "x" << c.window_h << " at " << sx << "," << sy;
                ASSERT_EQ(by, sy) << c.window_w << "x" << c.window_h << " at " << sx << "," << sy;
            }
        // Every window pixel of one scaled screen pixel maps to it.
        const int s = p.scale();
        ASSERT_GE(s, 1);
        for (int d = 0; d < s; ++d) {
            int sx = -1, sy = -1;
            p.to_screen(p.x + 100 * s + d, p.y + 200 * s + d, sx, sy);
            EXPECT_EQ(sx, 100);
            EXPECT_EQ(sy, 200);
        }
        // The bars give the nearest edge pixel.
        int sx = -1, sy = -1;
        p.to_screen(p.x - 50, p.y + p.h + 50, sx, sy);
        EXPECT_EQ(sx, 0);
        EXPECT_EQ(sy, kScreenHeight - 1);
        p.to_screen(p.x + p.w + 3, p.y - 3, sx, sy);
        EXPECT_EQ(sx, kScreenWidth - 1);
        EXPECT_EQ(sy, 0);
    }
}

TEST(WindowScaling, NearestCopyMatchesThePixelMappingAndStaysInItsBox) {
    std::vector<std::uint32_t> src(kScreenWidth * kScreenHeight);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) src[i] = static_cast<std::uint32_t>(i);
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    const PixelBox parts[] = {{0, 0, kScreenWidth, kScreenHeight}, {17, 33, 18, 34}, {600, 400, 700, 900}};
    for (const FitCase& c : kFits) {
        if (c.window_w == 0) continue;
        const ScreenPlacement p = placement_of(c);
        for (const PixelBox& part : parts) {
            std::vector<std::uint32_t> dst(static_cast<std::size_t>(c.window_w) * c.window_h, kUntouched);
            const PixelBox out = scale_nearest(src.data(), dst.data(), c.window_w, p, part, 0xFF000000u);
            for (int wy = 0; wy < c.window_h; ++wy)
                for (int wx = 0; wx < c.window_w; ++wx) {
                    const std::uint32_t got = dst[static_cast<std::size_t>(wy) * c.window_w + wx];
                    const bool in_out = wx >= out.left && wx < out.right && wy >= out.top && wy < out.bottom;
                    if (!in_out) {
                        ASSERT_EQ(got, kUntouched) << "wrote outside at " << wx << "," << wy;
                        continue;
                    }
                    int sx = 0, sy = 0;
                    p.to_screen(wx, wy, sx, sy);
                    ASSERT_TRUE(sx >= part.left && sx < part.right && sy >= part.top && sy < part.bottom);
                    ASSERT_EQ(got, (src[sy * kScreenWidth + sx] | 0xFF000000u)) << wx << "," << wy;
                }
        }
    }
}

// (What VOVOREV_SCALE accepts is the settings table's rule: settings_test.cpp.)
TEST(WindowScaling, LargestScaleFittingIsAtLeastOne) {
    EXPECT_EQ(platform::largest_scale_fitting(1280, 1024), 2);
    EXPECT_EQ(platform::largest_scale_fitting(1920, 1040), 2);
    EXPECT_EQ(platform::largest_scale_fitting(3840, 2160), 4);
    EXPECT_EQ(platform::largest_scale_fitting(800, 400), 1);  // never below one
}

// The default window: the largest whole scale that fits the usable area
// with the decoration round it, else (a desktop smaller than one screen) the
// largest aspect-true picture, named as shrunk.
TEST(WindowScaling, DefaultWindowFitsTheAreaWithItsDecoration) {
    struct Case {
        int area_w, area_h, frame_w, frame_h;
        int w, h, scale;
    };
    const Case cases[] = {
        {1600, 1200, 0, 0, 1280, 960, 2},    // nothing round it
        {1600, 1200, 2, 24, 1280, 960, 2},   // a title bar, room to spare
        {1400, 970, 2, 24, 640, 480, 1},     // scale 2 and the title bar: 984 rows, too tall
        {1600, 968, 0, 64, 640, 480, 1},     // a panel and a title bar
        {3840, 2136, 0, 24, 2560, 1920, 4},  // a high-DPI desktop in its own pixels
        {320, 200, 0, 0, 266, 200, 0},       // smaller than one screen: shrunk, whole
        {640, 480, 0, 20, 613, 460, 0},      // one screen, but not with its title bar
        {0, 0, 0, 0, 640, 480, 1},           // area unknown
        {1, 1, 50, 50, 1, 1, 0},             // no room at all: still a window
    };
    for (const Case& c : cases) {
        const platform::WindowFit fit = platform::window_fitting(c.area_w, c.area_h, c.frame_w, c.frame_h);
        EXPECT_EQ(fit.w, c.w) << c.area_w << " x " << c.area_h;
        EXPECT_EQ(fit.h, c.h) << c.area_w << " x " << c.area_h;
        EXPECT_EQ(fit.scale, c.scale) << c.area_w << " x " << c.area_h;
        EXPECT_EQ(fit.shrunk(), c.scale == 0);
    }
}
