// The caption buttons: where a press hits, the feedback while held, and what
// each button does in each state, after the release.
#include <gtest/gtest.h>

#include <vector>

#include "menu/menu.h"
#include "platform/devices/mouse_driver.h"
#include "platform/screen/framebuffer.h"
#include "services/services.h"
#include "services/state.h"
#include "tests/menu_test_support.h"
#include "tests/program_fixture.h"
#include "window/window.h"

using namespace testing_program;

namespace {

enum class Target { none, minimise, maximise, close };

// Columns of the strip as offsets from maxx, and what a press there hits.
struct Column {
    int dx;
    Target target;
};
// clang-format off
constexpr Column kColumns[] = {
    {-64, Target::none},     {-63, Target::minimise}, {-54, Target::minimise},
    {-45, Target::minimise}, {-44, Target::none},     {-43, Target::none},
    {-42, Target::maximise}, {-33, Target::maximise}, {-25, Target::maximise},
    {-24, Target::none},     {-22, Target::none},     {-20, Target::none},
    {-19, Target::close},    {-10, Target::close},    {-2, Target::close},
    {-1, Target::none},
};
// clang-format on

// Outcome of each button by state.
WindowState after(WindowState from, Target button) {
    switch (button) {
        case Target::minimise: return from == WindowState::minimised ? WindowState::normal : WindowState::minimised;
        case Target::maximise: return from == WindowState::maximised ? WindowState::normal : WindowState::maximised;
        default: return from;
    }
}

}  // namespace

class CaptionButtons : public ProgramTest {
protected:
    // A press and release already counted by the driver, then the dispatch.
    void click_at(int x, int y) {
        move_to(x, y);
        press();
        release();
        ASSERT_TRUE(run(top_button));
    }
};

TEST_F(CaptionButtons, HitRangesAndOutcomesInEveryState) {
    for (const MenuState& s : kMenuStates) {
        for (const Column& col : kColumns) {
            for (int dy : {1, 2, 10, 18, 19}) {
                s.enter();
                const int x = maxx + col.dx, y = miny + dy;
                const bool on_rows = dy >= 2 && dy <= 18;
                const Target hit = on_rows ? col.target : Target::none;
                platform::Framebuffer before = platform::screen();
                exit_status = 0;
                const std::uint64_t clock_before = fake_host().clock_ms;
                click_at(x, y);
                SCOPED_TRACE(::testing::Message() << s.name << " x=maxx" << col.dx << " y=miny+" << dy);
                EXPECT_EQ(exit_status, hit == Target::close ? 1 : 0);
                EXPECT_EQ(min_status + max_status + hid_status, 1);
                EXPECT_EQ(window_state(), after(s.state, hit));
                if (hit == Target::none) {
                    bool same = true;
                    for (int py = 0; py < platform::kScreenHeight && same; ++py)
                        for (int px = 0; px < platform::kScreenWidth && same; ++px)
                            same = platform::screen().at(px, py) == before.at(px, py);
                    EXPECT_TRUE(same) << "a press on no button draws nothing";
                    EXPECT_EQ(fake_host().clock_ms, clock_before) << "and does not wait";
                }
            }
        }
    }
}

// While held the button is sunken (black top and left, white right and
// bottom); the command waits for the release, however long it takes.
TEST_F(CaptionButtons, FeedbackWhileHeldAndCommandAfterRelease) {
    struct Case {
        void (*enter)();
        int dx;                 // a column inside the button, from maxx
        int left_dx, right_dx;  // its feedback rectangle
        // clang-format off
    } cases[] = {
        {min_window, -54, -63, -44}, {min_window, -33, -43, -24}, {min_window, -10, -20, -1},
        {max_window, -54, -63, -44}, {hid_window, -33, -43, -24},
    };
    // clang-format on
    for (const Case& c : cases) {
        c.enter();
        const int left = maxx + c.left_dx, right = maxx + c.right_dx, top = miny + 2, bottom = miny + 18;
        const std::int16_t flags_before[3] = {min_status, max_status, hid_status};
        const std::uint64_t clock_before = fake_host().clock_ms;
        std::vector<int> corners_while_held;
        int flags_changed_while_held = 0;
        fake_host().on_wait = [&](unsigned) {
            if (!corners_while_held.empty()) return;
            corners_while_held = {pixel(left, top),     pixel(right, top),    pixel(left, bottom),
                                  pixel(right, bottom), pixel(left, top + 8), pixel(left + 8, bottom)};
            flags_changed_while_held = min_status != flags_before[0] || max_status != flags_before[1] ||
                                       hid_status != flags_before[2] || exit_status != 0;
        };
        move_to(maxx + c.dx, miny + 10);
        press();
        then(release);  // applied once the wait has polled long enough to be idle
        ASSERT_TRUE(run(top_button));
        EXPECT_EQ(corners_while_held, (std::vector<int>{0, 15, 15, 15, 0, 15})) << "dx " << c.dx;
        EXPECT_EQ(flags_changed_while_held, 0);
        EXPECT_GE(fake_host().clock_ms - clock_before, 6400u) << "held for the whole wait";
        EXPECT_EQ((fake_host().clock_ms - clock_before) % 100, 0u) << "polled in 100 ms steps";
        if (c.dx == -10) {
            // Close repaints nothing: the raised look stays on the button.
            EXPECT_EQ(exit_status, 1);
            EXPECT_EQ(pixel(left, top), 15);
            EXPECT_EQ(pixel(right, top), 0);
            EXPECT_EQ(pixel(left, bottom), 0);
            EXPECT_EQ(pixel(right, bottom), 0);
        }
        exit_status = 0;
    }
}

// A release the driver counted before the wait ends it at the first request.
TEST_F(CaptionButtons, ReleaseAlreadyCountedEndsTheWaitAtOnce) {
    min_window();
    move_to(maxx - 33, miny + 10);
    press();
    release();
    ASSERT_TRUE(run(top_button));
    EXPECT_EQ(fake_host().clock_ms, 100u);
    EXPECT_EQ(max_status, 1);
}

// Dragging off the button before the release does not cancel the press.
TEST_F(CaptionButtons, DraggingAwayDoesNotCancel) {
    min_window();
    move_to(maxx - 54, miny + 10);
    press();
    then([] { move_to(10, 10); });
    then(release);
    ASSERT_TRUE(run(top_button));
    EXPECT_EQ(hid_status, 1);
}

// The pointer is read again: the button under it at that moment decides.
TEST_F(CaptionButtons, PointerMovedBeforeTheReadDecides) {
    min_window();
    move_to(maxx - 10, miny + 10);  // close ...
    press();
    release();
    move_to(maxx - 33, miny + 10);  // ... but the pointer is on maximise when read
    ASSERT_TRUE(run(top_button));
    EXPECT_EQ(exit_status, 0);
    EXPECT_EQ(max_status, 1);
}
