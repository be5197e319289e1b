// Where the framebuffer says it was drawn: the rules by which its boxes join,
// clipping to the screen, and that every drawing call's pixels are inside
// the boxes it records, with the boxes no larger than what it drew.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"

namespace {

using platform::DirtyBoxes;
using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::PixelBox;
using platform::screen;

// Compares coordinates alone, so two empty boxes with different numbers are not the same. A caller
// that may hold empty boxes has to test empty() as well.
bool same(const PixelBox& a, const PixelBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const PixelBox& b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + ")";
}

// Right and bottom are exclusive, so boxes that merely share an edge do not overlap: {0, 0, 10,
// 10} and {10, 0, 20, 10} fail on 10 < 10.
bool overlap(const PixelBox& a, const PixelBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The smallest box holding them all.
PixelBox bounds_of(const DirtyBoxes& boxes) {
    // The union starts from a default PixelBox, which has to count as empty; otherwise its own
    // coordinates would widen the result. With no boxes it is returned as it is.
    PixelBox all;
    for (const PixelBox& b : boxes) all = platform::box_union(all, b);
    return all;
}

bool covered(const DirtyBoxes& boxes, int x, int y) {
    for (const PixelBox& b : boxes)
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    return false;
}

// Each case adds its boxes in order to a new set and compares what is left. Touching is enough to
// join, but a free column is not: right edge 10 and left edge 11 stay apart. In the bridge case
// {9, 5, 31, 6} reaches into both outer boxes, since 9 < 10 and 30 < 31, so all three become one.
TEST(DirtyBoxes, JoinWhenTheyOverlapOrTouchAndStayApartOtherwise) {
    struct Case {
        const char* what;
        std::vector<PixelBox> added;
        std::vector<PixelBox> held;  // in any order
        // clang-format off
    } cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 20, 30, 30}}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
        {"one column between", {{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"sharing an edge", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"sharing a corner", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 20, 20}}},
        {"inside", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
        {"around", {{2, 2, 4, 4}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {"a bridge joins three", {{0, 0, 10, 10}, {30, 0, 40, 10}, {9, 5, 31, 6}}, {{0, 0, 40, 10}}},
        {"empty adds nothing", {{5, 5, 5, 9}, {7, 3, 2, 8}}, {}},
        {"a line of pixels", {{3, 7, 4, 8}, {4, 7, 5, 8}, {5, 8, 6, 9}, {6, 8, 7, 9}}, {{3, 7, 7, 9}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirtyBoxes boxes;
        for (const PixelBox& b : c.added) boxes.add(b);
        // With the sizes equal and the expected boxes all different, finding each expected box
        // below proves that the set holds nothing else. ASSERT ends the test here, as the search
        // means little with a wrong count.
        ASSERT_EQ(boxes.size(), static_cast<int>(c.held.size()));
        for (const PixelBox& want : c.held) {
            bool found = false;
            for (const PixelBox& got : boxes) found |= same(got, want);
            EXPECT_TRUE(found) << "no box " << text(want);
        }
    }
}

TEST(DirtyBoxes, WhenFullANewBoxJoinsTheOneThatGrowsLeast) {
    DirtyBoxes boxes;
    // Boxes 2 wide, placed 20 apart, never touch, so each takes a place of its own and the set is
    // exactly full.
    for (int i = 0; i < DirtyBoxes::kMaxBoxes; ++i) boxes.add({i * 20, 0, i * 20 + 2, 2});
    ASSERT_EQ(boxes.size(), DirtyBoxes::kMaxBoxes);
    // Nearest to the last one, at x = 140.
    boxes.add({150, 0, 152, 2});
    ASSERT_EQ(boxes.size(), DirtyBoxes::kMaxBoxes);
    int joined = 0;
    // The box at 140 is number 7, the last one if kMaxBoxes is 8; another limit needs other
    // numbers here. Joining it gives a box of 12 by 2, while joining the one at 120 would give 32
    // by 2.
    for (const PixelBox& b : boxes) joined += same(b, {140, 0, 152, 2});
    EXPECT_EQ(joined, 1);
    // Nearest to the first one, below it.
    boxes.add({0, 10, 2, 12});
    // The count runs on from 1, so this loop must add exactly one match. The first box grows to 2
    // by 12; the next one, at x = 20, would have become 22 by 12.
    for (const PixelBox& b : boxes) joined += same(b, {0, 0, 2, 12});
    EXPECT_EQ(joined, 2);
}

// The seed is fixed, so a failing round fails again in the same way. Forty boxes a round are far
// more than the set can hold, which makes the joining of a full set happen as well as plain
// overlaps.
TEST(DirtyBoxes, ManyRandomBoxesStayFewApartAndCoverEverything) {
    std::mt19937 rng(77);
    for (int round = 0; round < 50; ++round) {
        DirtyBoxes boxes;
        std::vector<PixelBox> added;
        for (int i = 0; i < 40; ++i) {
            const int l = int(rng() % 600), t = int(rng() % 440);
            // Sides are 1 to 40 long, so no box is empty, and the largest right and bottom are 599
            // + 40 = 639 and 439 + 40 = 479, inside the screen.
            added.push_back({l, t, l + 1 + int(rng() % 40), t + 1 + int(rng() % 40)});
            boxes.add(added.back());
        }
        ASSERT_LE(boxes.size(), DirtyBoxes::kMaxBoxes);
        // Starting b just after a visits each pair once and never compares a box with itself.
        for (const PixelBox* a = boxes.begin(); a != boxes.end(); ++a)
            for (const PixelBox* b = a + 1; b != boxes.end(); ++b)
                ASSERT_FALSE(overlap(*a, *b)) << text(*a) << " and " << text(*b);
        // Joined boxes may cover more than was added, but may not lose a pixel of it.
        for (const PixelBox& b : added)
            for (int y = b.top; y < b.bottom; ++y)
                for (int x = b.left; x < b.right; ++x) ASSERT_TRUE(covered(boxes, x, y)) << x << ", " << y;
    }
}

class DrawingRecordsItsBox : public ::testing::Test {
protected:
    // Has to differ from every colour the cases draw with (0, 2, 3, 15 and the image's 1 to 5), or
    // a drawn pixel would look unchanged.
    static constexpr std::uint8_t kBackground = 6;
    void SetUp() override {
        platform::reset_drawing_state();
        screen().clear(kBackground);
        // Throws away the boxes recorded so far, so a test begins with none from the clearing.
        screen().take_dirty();
    }
};

// Each case draws on an even background, takes the boxes, and compares the screen with a copy made
// before the call. Every changed pixel must be covered, and the bounds of the boxes must equal the
// bounds of the changed pixels, so boxes that are too small and boxes that are too large both
// fail.
TEST_F(DrawingRecordsItsBox, EachCallsPixelsAreInsideItsBoxesAndTheBoxesFitThem) {
    // An image to put back: a pattern without the background colour.
    std::vector<std::uint8_t> image;
    {
        // Colours run from 1 to 5; (200, 100) gets 1 + 300 % 5 = 1. None is 0, which matters for
        // the xor case: xor with 0 would leave a pixel as it was.
        for (int y = 100; y < 130; ++y)
            for (int x = 200; x < 250; ++x) screen().plot(x, y, std::uint8_t(1 + (x + y) % 5));
        image.resize(imagesize(200, 100, 249, 129));
        getimage(200, 100, 249, 129, image.data());
    }
    struct Case {
        const char* what;
        // A std::function because the putimage cases capture the image by reference; it must stay
        // alive and unmoved while the cases run.
        std::function<void()> draw;
        // clang-format off
    } cases[] = {
        {"cleardevice", [] { cleardevice(); }},
        {"bar", [] { setfillstyle(1, 2); bar(100, 120, 180, 200); }},
        {"bar corners swapped", [] { setfillstyle(1, 2); bar(180, 200, 100, 120); }},
        {"bar partly off the screen", [] { setfillstyle(1, 3); bar(-50, 470, 30, 900); }},
        {"bar wholly off the screen", [] { setfillstyle(1, 3); bar(700, 10, 800, 20); }},
        {"line across", [] { setcolor(15); line(10, 10, 300, 40); }},
        {"line steep, reversed", [] { setcolor(15); line(300, 400, 290, 20); }},
        {"line one pixel", [] { setcolor(15); line(5, 5, 5, 5); }},
        {"line off the edge", [] { setcolor(15); line(600, 100, 700, 300); }},
        {"line through the screen, both ends off", [] { setcolor(15); line(-1000, -300, 1500, 900); }},
        {"row reversed, partly off", [] { setcolor(15); line(700, 50, -20, 50); }},
        {"column partly off", [] { setcolor(15); line(30, -100, 30, 200); }},
        {"row below the screen", [] { setcolor(15); line(10, 500, 300, 500); }},
        {"a button outline", [] {
             // The four sides meet at the corners, so their boxes join and the bounds are {570,
             // 111, 590, 128}.
             setcolor(0);
             line(570, 111, 589, 111);
             line(570, 111, 570, 127);
             line(570, 127, 589, 127);
             line(589, 111, 589, 127);
         }},
        {"bitmap text", [] { settextstyle(0, 0, 0); setcolor(0); outtextxy(40, 300, "Restore"); }},
        {"bitmap text off the right edge", [] { settextstyle(0, 0, 0); setcolor(0); outtextxy(600, 300, "Maximize"); }},
        {"stroked text", [] { settextstyle(1, 0, 0); setcolor(0); outtextxy(40, 330, "Minimize"); }},
        {"putimage copy", [&] { putimage(300, 200, image.data(), 0); }},
        {"putimage xor, partly off", [&] { putimage(620, 460, image.data(), 1); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen().clear(kBackground);
        screen().take_dirty();
        // A full copy, made after clearing, so the comparison sees this case's pixels and no
        // others.
        const platform::Framebuffer before = screen();
        c.draw();
        const DirtyBoxes boxes = screen().take_dirty();
        PixelBox changed;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (screen().at(x, y) != before.at(x, y)) {
                    ASSERT_TRUE(covered(boxes, x, y)) << "pixel " << x << ", " << y << " drawn outside the boxes";
                    // One pixel as a box with exclusive right and bottom edges, the same form the
                    // recorded boxes have.
                    changed = platform::box_union(changed, {x, y, x + 1, y + 1});
                }
        // Every call here changes every pixel it writes, so its boxes end
        // exactly where its pixels do.
        const PixelBox bounds = bounds_of(boxes);
        // Calls wholly off the screen leave both boxes empty, perhaps with different coordinates,
        // which same() would reject.
        EXPECT_TRUE(same(bounds, changed) || (changed.empty() && bounds.empty()))
            << "boxes " << text(bounds) << ", pixels drawn " << text(changed);
        for (const PixelBox& b : boxes) {
            EXPECT_GE(b.left, 0);
            EXPECT_GE(b.top, 0);
            EXPECT_LE(b.right, kScreenWidth);
            EXPECT_LE(b.bottom, kScreenHeight);
        }
    }
}

TEST_F(DrawingRecordsItsBox, TakingTheBoxesStartsAnew) {
    setfillstyle(1, 2);
    // bar includes its far corner, so 20 becomes the exclusive edge 21 in the box below.
    bar(10, 10, 20, 20);
    const DirtyBoxes taken = screen().take_dirty();
    EXPECT_TRUE(same(bounds_of(taken), {10, 10, 21, 21}));
    EXPECT_TRUE(screen().take_dirty().empty());
    // Bounds that still reached back to (10, 10) would show that the first bar's box had survived
    // the taking.
    bar(30, 30, 31, 31);
    EXPECT_TRUE(same(bounds_of(screen().take_dirty()), {30, 30, 32, 32}));
}

}  // namespace
