// The "Undefined" / " Function" notice: where it stands in each state, what
// it looks like while up, and that it leaves exactly the old pixels.
#include <gtest/gtest.h>

#include <optional>

#include "menu/menu.h"
#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "services/services.h"
#include "services/state.h"
#include "tests/program_fixture.h"
#include "tests/screen_helpers.h"
#include "window/window.h"

using namespace testing_program;
using testing_screen::count_colour;

namespace {

struct Placement {
    const char* state;
    void (*enter)();
    std::int16_t menu_shift;  // the menu loop's shift of miny while minimised
    int left, top, right, bottom;
};
constexpr Placement kPlacements[] = {
    {"normal", min_window, 0, 313, 195, 423, 235},
    {"maximised", max_window, 0, 181, 81, 291, 121},
    {"minimised", hid_window, 255, 395, 275, 505, 315},
};

}  // namespace

class UndefinedNotice : public ProgramTest {};

TEST_F(UndefinedNotice, PanelInEachStateAndExactRestore) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.state);
        p.enter();
        miny = miny - p.menu_shift;
        // Something under the notice that a sloppy restore would lose.
        setfillstyle(1, 13);
        bar(p.left + 5, p.top + 5, p.left + 40, p.bottom + 3);
        platform::Framebuffer before = platform::screen();
        std::optional<platform::Framebuffer> shown;
        unsigned waited = 0;
        fake_host().on_wait = [&](unsigned ms) {
            waited += ms;
            shown = platform::screen();
        };
        const long polls = fake_host().polls;
        unuse_func();

        EXPECT_EQ(waited, 500u);
        EXPECT_EQ(fake_host().polls, polls) << "no input is read during the notice";
        ASSERT_TRUE(shown.has_value());
        const platform::Framebuffer& up = *shown;
        EXPECT_EQ(up.at(p.left, p.top), 15) << "top-left corner";
        EXPECT_EQ(up.at(p.left, p.bottom), 15) << "bottom-left corner stays white";
        EXPECT_EQ(up.at(p.right, p.top), 0) << "top-right corner";
        EXPECT_EQ(up.at(p.right, p.bottom), 0) << "bottom-right corner";
        EXPECT_EQ(up.at(p.left + 1, p.bottom), 0) << "bottom line starts one pixel in";
        EXPECT_EQ(up.at(p.left + 5, p.top + 5), 7) << "face";
        // The two red lines, inside the panel, none of it outside.
        EXPECT_GT(count_colour(up, p.left + 20, p.top + 10, p.left + 91, p.top + 17, 4), 20);
        EXPECT_GT(count_colour(up, p.left + 20, p.top + 25, p.left + 91, p.top + 32, 4), 20);
        EXPECT_EQ(count_colour(up, p.left + 1, p.top + 1, p.right - 1, p.bottom - 1, 13), 0);
        ASSERT_TRUE(testing_screen::same_outside(up, before, p.left, p.top, p.right, p.bottom)) << "outside the panel";
        ASSERT_TRUE(testing_screen::same_screen(platform::screen(), before)) << "after the notice";
        fake_host().on_wait = nullptr;
    }
}

// A second notice frees the first one's block and captures again; both
// restore what was there at their time.
TEST_F(UndefinedNotice, TwoInARow) {
    min_window();
    unuse_func();
    setfillstyle(1, 14);
    bar(320, 200, 330, 210);
    platform::Framebuffer before = platform::screen();
    unuse_func();
    EXPECT_NE(win_unu, nullptr);
    for (int y = 195; y <= 235; ++y)
        for (int x = 313; x <= 423; ++x) ASSERT_EQ(pixel(x, y), before.at(x, y));
}
