// Saving and putting back screen areas: exact pixels, one block per pointer,
// and a save that cannot get its block.
#include <gtest/gtest.h>

#include <cstdlib>

#include "menu/menu.h"
#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "services/services.h"
#include "services/state.h"
#include "tests/malloc_hook.h"
#include "tests/program_fixture.h"
#include "tests/screen_helpers.h"
#include "window/window.h"

using namespace testing_program;
using testing_hooks::heap_events;

namespace {

using testing_screen::paint_pattern;
using testing_screen::same_screen;

class HeapWatch {
public:
    HeapWatch() {
        testing_hooks::clear_heap_events();
        testing_hooks::record_heap_events(true);
    }
    ~HeapWatch() { testing_hooks::record_heap_events(false); }
};

}  // namespace

class ScreenAreas : public ProgramTest {};

TEST_F(ScreenAreas, PutBackRestoresExactlyAndKeepsTheBlock) {
    paint_pattern(0);
    platform::Framebuffer original = platform::screen();
    win_min = get_image(134, 156, 283, 355, win_min);
    EXPECT_EQ(imsize, imagesize(134, 156, 283, 355));
    setfillstyle(1, 9);
    bar(100, 100, 300, 400);
    void* block = win_min;
    win_min = put_image(134, 156, win_min);
    EXPECT_EQ(win_min, block);
    // Only the area itself came back; the rest of the bar stays.
    EXPECT_EQ(pixel(133, 200), 9);
    EXPECT_EQ(pixel(284, 200), 9);
    for (int y = 156; y <= 355; ++y)
        for (int x = 134; x <= 283; ++x) ASSERT_EQ(pixel(x, y), original.at(x, y)) << x << "," << y;
    platform::Framebuffer once = platform::screen();
    win_min = put_image(134, 156, win_min);
    EXPECT_TRUE(same_screen(once, platform::screen())) << "putting back twice gives the same pixels";
}

TEST_F(ScreenAreas, EachPointerOwnsOneBlock) {
    paint_pattern(1);
    HeapWatch watch;
    menu_func = get_image(10, 10, 20, 20, menu_func);
    ASSERT_EQ(heap_events().size(), 2u);
    EXPECT_TRUE(heap_events()[0].is_free);
    EXPECT_EQ(heap_events()[0].block, nullptr) << "the first save frees nothing";
    EXPECT_FALSE(heap_events()[1].is_free);
    void* first = menu_func;

    menu_func = put_image(30, 30, menu_func);
    EXPECT_EQ(heap_events().size(), 2u) << "putting back neither frees nor allocates";

    menu_func = get_image(40, 40, 60, 60, menu_func);
    ASSERT_EQ(heap_events().size(), 4u);
    EXPECT_TRUE(heap_events()[2].is_free);
    EXPECT_EQ(heap_events()[2].block, first) << "a second save frees the first block first";
    EXPECT_FALSE(heap_events()[3].is_free);
}

// When the block cannot be had, the pointer stays null and putting back the
// missing area changes nothing; the program goes on.
TEST_F(ScreenAreas, FailedAllocationLeavesNullAndPutBackDoesNothing) {
    paint_pattern(2);
    platform::Framebuffer original = platform::screen();
    testing_hooks::fail_next_mallocs(1);
    win_unu = get_image(313, 195, 423, 235, win_unu);
    EXPECT_EQ(win_unu, nullptr);
    win_unu = put_image(313, 195, win_unu);
    EXPECT_EQ(win_unu, nullptr);
    EXPECT_TRUE(same_screen(original, platform::screen()));
    // The next save works again.
    win_unu = get_image(313, 195, 423, 235, win_unu);
    EXPECT_NE(win_unu, nullptr);
}
