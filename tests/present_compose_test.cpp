// Presenting into a window's pixels: the whole picture, and only the boxes
// drawn since the last present, which must leave the window exactly as a
// whole present would while writing nothing outside what changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_changes.h"
#include "platform/frame/frame_compose.h"
#include "platform/graphics.h"
#include "platform/present/present.h"
#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "tests/reference_scaler.h"
#include "tests/screen_helpers.h"

namespace {

using platform::DirtyBoxes;
using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::PixelBox;
using platform::screen;
using platform::ScreenPlacement;

struct Window {
    int w, h;
    std::uint32_t or_bits;
    std::vector<std::uint32_t> pixels;
    Window(int width, int height, std::uint32_t bits)
        : w(width), h(height), or_bits(bits), pixels(std::size_t(width) * height, 0x12345678u) {}
    platform::WindowPixels view() { return {pixels.data(), w, w, h, or_bits}; }
    ScreenPlacement placement() const { return ScreenPlacement::fit(w, h); }
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.w << " x " << w.h << (w.or_bits != 0 ? " with alpha" : ""); }

// What a whole present of the current frame gives: the reference.
std::vector<std::uint32_t> whole_present(const Window& like) {
    Window fresh(like.w, like.h, like.or_bits);
    platform::present_all(fresh.view(), fresh.placement());
    return fresh.pixels;
}

bool inside(const platform::WrittenBoxes& written, int x, int y) {
    for (const PixelBox& b : written)
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    return false;
}

std::string text(const PixelBox& b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + ")";
}

// Presents what was drawn since the last present, as the window host does,
// and checks the result against a whole present and against what was there.
// Returns the window boxes written.
platform::WrittenBoxes present_and_check(Window& win, bool pointer_moved = false, int was_x = 0, int was_y = 0) {
    const std::vector<std::uint32_t> before = win.pixels;
    DirtyBoxes boxes = screen().take_dirty();
    if (pointer_moved) boxes.add(platform::pointer_span(was_x, was_y, platform::mouse().x(), platform::mouse().y()));
    const platform::WrittenBoxes written = platform::present_boxes(win.view(), win.placement(), boxes);
    const std::vector<std::uint32_t> want = whole_present(win);
    int wrong = 0;
    for (int y = 0; y < win.h; ++y)
        for (int x = 0; x < win.w; ++x) {
            const std::size_t i = std::size_t(y) * win.w + x;
            if (win.pixels[i] != want[i] && ++wrong <= 3)
                ADD_FAILURE() << "window pixel " << x << ", " << y << " is " << std::hex << win.pixels[i]
                              << ", a whole present gives " << want[i];
            if (win.pixels[i] != before[i] && !inside(written, x, y) && ++wrong <= 3)
                ADD_FAILURE() << "window pixel " << x << ", " << y << " changed outside the boxes handed on";
        }
    return written;
}

class WindowPresent : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        platform::reset_drawing_state();
        testing_screen::paint([](int x, int y) { return (x / 8 + y / 5) % 16; });
        platform::mouse().reset();  // the arrow hidden
        screen().take_dirty();
    }
    void TearDown() override { platform::mouse().reset(); }
};

TEST_P(WindowPresent, AWholePresentShowsTheFrameScaledWithBlackBars) {
    Window win = GetParam();
    const platform::WrittenBoxes written = platform::present_all(win.view(), win.placement());
    ASSERT_EQ(written.count, 1);
    EXPECT_EQ(text(written.boxes[0]), text({0, 0, win.w, win.h}));
    // Against the frame composed whole and scaled by scale_nearest.
    std::vector<std::uint32_t> frame(std::size_t(kScreenWidth) * kScreenHeight);
    platform::compose_xrgb(frame.data(), kScreenWidth, true);
    std::vector<std::uint32_t> want(win.pixels.size(), win.or_bits);
    scale_nearest(frame.data(), want.data(), win.w, win.placement(), {0, 0, kScreenWidth, kScreenHeight}, win.or_bits);
    EXPECT_TRUE(win.pixels == want);
}

TEST_P(WindowPresent, APictureWrittenWholeMatchesAWholePresentAndLeavesTheBarsAlone) {
    Window win = GetParam();
    const std::vector<std::uint32_t> want = whole_present(win);
    const platform::WrittenBoxes written = platform::present_picture(win.view(), win.placement());
    ASSERT_EQ(written.count, 1);
    const PixelBox picture = win.placement().window_box({0, 0, kScreenWidth, kScreenHeight});
    EXPECT_EQ(text(written.boxes[0]), text(picture));
    for (int y = 0; y < win.h; ++y)
        for (int x = 0; x < win.w; ++x) {
            const std::uint32_t got = win.pixels[std::size_t(y) * win.w + x];
            if (inside(written, x, y))
                ASSERT_EQ(got, want[std::size_t(y) * win.w + x]) << x << ", " << y;
            else
                ASSERT_EQ(got, 0x12345678u) << "bar pixel " << x << ", " << y << " written";
        }
}

TEST_P(WindowPresent, ASmallChangeWritesAndHandsOnOnlyItsOwnPixels) {
    Window win = GetParam();
    platform::present_all(win.view(), win.placement());
    // A caption button pushed in: its outline in two colours.
    setcolor(0);
    line(570, 111, 589, 111);
    line(570, 111, 570, 127);
    setcolor(15);
    line(570, 127, 589, 127);
    line(589, 111, 589, 127);
    const platform::WrittenBoxes written = present_and_check(win);
    ASSERT_EQ(written.count, 1);
    EXPECT_EQ(text(written.boxes[0]), text(win.placement().window_box({570, 111, 590, 128})));
}

TEST_P(WindowPresent, WhatIsDrawnAgainTheSameIsNotHandedOn) {
    Window win = GetParam();
    platform::present_all(win.view(), win.placement());
    // Pixels rewritten with what they hold: recorded, but nothing differs.
    const auto rewrite = [] {
        for (int y = 200; y < 260; ++y)
            for (int x = 100; x < 400; ++x) screen().plot(x, y, screen().at(x, y));
    };
    rewrite();
    ASSERT_FALSE(screen().take_dirty().empty());
    rewrite();
    // (A shrunk picture shows only some screen pixels, so there each box is
    // written whole.)
    const bool whole_scale = win.placement().scale() >= 1;
    EXPECT_EQ(present_and_check(win).count, whole_scale ? 0 : 1);
    // Only a spot in a larger repaint differs: only the spot goes out.
    for (int y = 200; y < 260; ++y)
        for (int x = 100; x < 400; ++x) screen().plot(x, y, (x == 250 && y == 230) ? 15 : screen().at(x, y));
    screen().plot(251, 231, 0);
    const platform::WrittenBoxes written = present_and_check(win);
    ASSERT_EQ(written.count, 1);
    if (whole_scale) {
        EXPECT_EQ(text(written.boxes[0]), text(win.placement().window_box({250, 230, 252, 232})));
    }
}

TEST_P(WindowPresent, SeveralBoxesAndThePointersSpan) {
    Window win = GetParam();
    platform::mouse().show();
    platform::mouse().host_move(300, 300);
    platform::present_all(win.view(), win.placement());
    screen().take_dirty();
    setfillstyle(1, 14);
    bar(5, 5, 30, 20);
    bar(600, 440, 639, 479);
    platform::mouse().host_move(310, 280);
    const platform::WrittenBoxes written = present_and_check(win, true, 300, 300);
    EXPECT_EQ(written.count, 3);
    // The arrow shown or hidden, not moved: its own span.
    platform::mouse().hide();
    present_and_check(win, true, 310, 280);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPresent,
                         ::testing::Values(Window(640, 480, 0), Window(700, 500, 0xFF000000u), Window(1300, 980, 0),
                                           Window(1920, 1440, 0xFF000000u), Window(500, 300, 0)),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
                                    (info.param.or_bits != 0 ? "_alpha" : "");
                         });

}  // namespace
