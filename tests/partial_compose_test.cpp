// The pieces a window host uses to present only what a pointer move
// changed: composing part of the frame, and finding the changes inside a
// part of two frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_changes.h"
#include "platform/frame/frame_compose.h"
#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"
#include "tests/screen_helpers.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::PixelBox;

// Fills the buffer before a partial compose, so that a write outside the part, or a pixel missed
// inside it, shows in the comparison.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

class PartialCompose : public ::testing::Test {
protected:
    // The reset must come before the show: it leaves the counter at -1, from which a single show
    // makes the arrow visible.
    void SetUp() override {
        testing_screen::paint_pattern();
        platform::mouse().reset();
        platform::mouse().show();
    }
    // The mouse is shared by the whole binary, so the arrow is hidden again for the tests that
    // follow.
    void TearDown() override { platform::mouse().reset(); }
};

// Composes the frame whole as the reference, then the part into a marked buffer, and compares the
// two pixel by pixel. The pointer is moved before both, so the arrow stands in the same place in
// each.
TEST_F(PartialCompose, ComposesExactlyThePartAskedFor) {
    struct Case {
        int pointer_x, pointer_y;
        PixelBox part;  // columns left..right-1, rows top..bottom-1
    } cases[] = {
        {300, 200, {295, 195, 320, 225}},               // the arrow inside the part
        {300, 200, {305, 205, 308, 210}},               // a part inside the arrow
        {630, 470, {600, 460, 700, 500}},               // clipped at the screen's corner
        {10, 10, {0, 0, kScreenWidth, kScreenHeight}},  // everything
        {10, 10, {50, 50, 50, 60}},                     // no columns
    };
    std::vector<std::uint32_t> whole(std::size_t(kScreenWidth) * kScreenHeight);
    for (const Case& c : cases) {
        platform::mouse().host_move(c.pointer_x, c.pointer_y);
        platform::compose_xrgb(whole.data(), kScreenWidth, true);
        // Full screen size, because the part is written at its screen position and not packed from
        // the buffer's start. A row running past column 639 would land in column 0 of the next row
        // and be caught there.
        std::vector<std::uint32_t> part(whole.size(), kUntouched);
        platform::compose_xrgb_rows(part.data(), kScreenWidth, true, c.part.top, c.part.bottom, c.part.left,
                                    c.part.right);
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // Right and bottom are exclusive: the part with columns 50 to 50 holds no pixel,
                // so its whole buffer must stay untouched. For the corner part this leaves columns
                // 600..639 and rows 460..479.
                const bool inside = x >= c.part.left && x < c.part.right && y >= c.part.top && y < c.part.bottom;
                const std::size_t i = std::size_t(y) * kScreenWidth + x;
                // The count rises on a mismatch alone, so each case reports its first three wrong
                // pixels and not thousands.
                if (part[i] != (inside ? whole[i] : kUntouched) && ++wrong <= 3)
                    ADD_FAILURE() << "part (" << c.part.left << ", " << c.part.top << ") - (" << c.part.right << ", "
                                  << c.part.bottom << "): pixel (" << x << ", " << y << ")";
            }
    }
}

}  // namespace

// The span is the smallest box round both arrows, whichever way the pointer went. From (100, 50)
// to (130, 40) it takes the lesser left and top, 100 and 40, and the greater right and bottom, 130
// + kArrowWidth and 50 + kArrowHeight, before clipping to the screen.
TEST(PointerSpan, CoversTheArrowAtBothPlacesClippedToTheScreen) {
    using platform::kArrowHeight;
    using platform::kArrowWidth;
    struct Case {
        int was_x, was_y, now_x, now_y;
        PixelBox expect;
    } cases[] = {
        {100, 50, 100, 50, {100, 50, 100 + kArrowWidth, 50 + kArrowHeight}},  // did not move
        {100, 50, 130, 40, {100, 40, 130 + kArrowWidth, 50 + kArrowHeight}},  // right and up
        {130, 40, 100, 50, {100, 40, 130 + kArrowWidth, 50 + kArrowHeight}},  // the same, back
        {635, 475, 639, 479, {635, 475, kScreenWidth, kScreenHeight}},        // at the corner
        {0, 0, 639, 479, {0, 0, kScreenWidth, kScreenHeight}},                // across the screen
    };
    for (const Case& c : cases) {
        const PixelBox got = platform::pointer_span(c.was_x, c.was_y, c.now_x, c.now_y);
        const std::string what = std::to_string(c.was_x) + "," + std::to_string(c.was_y) + " -> " +
                                 std::to_string(c.now_x) + "," + std::to_string(c.now_y);
        EXPECT_EQ(got.left, c.expect.left) << what;
        EXPECT_EQ(got.top, c.expect.top) << what;
        EXPECT_EQ(got.right, c.expect.right) << what;
        EXPECT_EQ(got.bottom, c.expect.bottom) << what;
    }
}
