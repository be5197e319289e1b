// The whole program under a long random stream of pointer moves, presses,
// releases and keys, in every state. Whenever the program waits for input
// in the main loop, the shared state must describe exactly one window state
// and nothing of the menu may be left over; at any wait, each saved-area
// pointer owns at most its one block. The program may end only by Alt+F4,
// Close, C or the close button.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/state.h"
#include "platform/devices/bios_keyboard.h"
#include "platform/hosts/host.h"
#include "platform/devices/mouse_driver.h"
#include "tests/malloc_hook.h"
#include "tests/program_fixture.h"

int program_main();

using namespace testing_program;

namespace {

struct Keystroke {
    std::uint8_t scan, chr;
};
// The menu's keys, the main loop's keys and a few that mean nothing.
constexpr Keystroke kKeys[] = {
    {19, 'r'}, {50, 'm'}, {31, 's'}, {49, 'n'}, {45, 'x'}, {46, 'c'}, {1, 27},  {72, 0},
    {104, 0},  {104, 0},  {107, 0},  {28, 13},  {30, 'a'}, {19, 'R'}, {45, 0},  {80, 0},
};

struct StateRect {
    std::int16_t minx, miny, maxx, maxy;
};

class RandomUse {
public:
    explicit RandomUse(unsigned seed) : rng_(seed) {}

    // One step: check the state the program waits in, then give it input.
    void step() {
        check();
        switch (pick(10)) {
            case 0: case 1: case 2: case 3:
                move();
                positions_.push_back({platform::mouse().x(), platform::mouse().y()});
                break;
            case 4: case 5:
                presses_.push_back({platform::mouse().x(), platform::mouse().y()});
                press();
                break;
            case 6: case 7: release(); break;
            default: {
                // Alt+F4 and C end the program; keep them rarer.
                const Keystroke& k = kKeys[pick(std::size(kKeys))];
                if ((k.scan == 107 || k.scan == 46) && pick(4) != 0) return step_again();
                if (k.scan == 107) typed_alt_f4_ = true;
                if (k.scan == 46) typed_c_ = true;
                key(k.scan, k.chr);
            }
        }
    }

    // A fresh start of the program.
    void new_run() {
        presses_.clear();
        forget_input();
    }

    // Whether the input given since the program last rested in its main loop
    // explains its end: Alt+F4 there (exit_status stays 0); Close, C or
    // Alt+F4 in the menu, or the close button (exit_status 1). A counted
    // press is acted on where it was made, or a caption button where the
    // pointer is when the press is taken, so every pointer position counts;
    // a press stays counted until something takes it, so every press of the
    // run counts where it was made.
    bool end_is_explained() const {
        if (exit_status == 0) return typed_alt_f4_;
        if (typed_alt_f4_ || typed_c_) return true;
        const bool minimised = hid_status == 1;
        const int top = minimised ? 450 : miny, menu_top = minimised ? 195 : miny;
        auto on_close = [&](int x, int y) {
            const bool button = x >= maxx - 19 && x <= maxx - 2 && y >= top + 2 && y <= top + 18;
            const bool row = x >= minx + 2 && x <= minx + 149 && y >= menu_top + 191 && y <= menu_top + 239;
            return button || row;
        };
        for (const auto& [x, y] : positions_)
            if (on_close(x, y)) return true;
        for (const auto& [x, y] : presses_)
            if (on_close(x, y)) return true;
        return false;
    }
    int checks_in_main_loop() const { return main_loop_checks_; }
    std::set<int> states_seen() const { return states_seen_; }

private:
    int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }
    void step_again() { step(); }

    // Mostly onto the controls of the window as it is, sometimes anywhere.
    void move() {
        const int top = hid_status == 1 && activate == 1 ? miny - tall : miny;
        int x, y;
        switch (pick(5)) {
            case 0: x = minx + 3 + pick(16); y = miny + pick(21); break;        // the icon
            case 1: x = maxx - 66 + pick(68); y = miny + pick(21); break;       // the caption buttons
            case 2: x = minx + pick(155); y = top + 38 + pick(206); break;      // the menu's rows
            default: x = pick(640); y = pick(480); break;
        }
        move_to(std::clamp(x, 0, 639), std::clamp(y, 0, 479));
    }

    void check() {
        // Saved areas: every live block is one of the three pointers' own.
        std::set<const void*> live;
        for (const auto& e : testing_hooks::heap_events()) {
            if (e.is_free)
                live.erase(e.block);
            else if (e.block != nullptr)
                live.insert(e.block);
        }
        std::set<const void*> owned;
        for (const void* p : {win_min, win_unu, menu_func})
            if (p != nullptr) owned.insert(p);
        ASSERT_EQ(live, owned) << "a block leaked or a pointer lost its block";

        if (activate != 0) return;  // inside the open menu
        ++main_loop_checks_;
        // At rest in the main loop (not inside a held button's wait, no key
        // unread), nothing given so far can still end the program.
        if (platform::mouse().buttons() == 0 && platform::keyboard().count() == 0) forget_input();
        ASSERT_EQ(min_status + max_status + hid_status, 1);
        ASSERT_TRUE(min_status == 0 || min_status == 1);
        ASSERT_TRUE(max_status == 0 || max_status == 1);
        const StateRect expected = max_status == 1   ? StateRect{1, 1, 638, 478}
                                   : hid_status == 1 ? StateRect{215, 450, 365, 470}
                                                     : StateRect{133, 115, 510, 339};
        ASSERT_EQ(minx, expected.minx);
        ASSERT_EQ(miny, expected.miny) << "miny holds its true value";
        ASSERT_EQ(maxx, expected.maxx);
        ASSERT_EQ(maxy, expected.maxy);
        ASSERT_EQ(menu_status, 0);
        ASSERT_EQ(can_exit, 0);
        ASSERT_EQ(tall, 255);
        states_seen_.insert(max_status * 2 + hid_status);
    }

    std::mt19937 rng_;
    void forget_input() {
        positions_.assign(1, {platform::mouse().x(), platform::mouse().y()});
        typed_alt_f4_ = typed_c_ = false;
    }

    std::vector<std::pair<int, int>> positions_, presses_;
    bool typed_alt_f4_ = false, typed_c_ = false;
    int main_loop_checks_ = 0;
    std::set<int> states_seen_;
};

}  // namespace

class RandomUseTest : public ProgramTest {};

TEST_F(RandomUseTest, InvariantsHoldThroughLongRandomUse) {
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        RandomUse use(seed);
        testing_hooks::clear_heap_events();
        testing_hooks::record_heap_events(true);
        int steps_left = 3000, runs = 0;
        while (steps_left > 0) {
            ++runs;
            // A fresh start of the program, as from the shell.
            TearDown();
            SetUp();
            testing_hooks::clear_heap_events();
            use.new_run();
            std::function<void()> next_step;
            next_step = [&] {
                if (--steps_left < 0 || ::testing::Test::HasFatalFailure()) return;
                use.step();
                then(next_step);
            };
            then(next_step);
            bool ended = run([] { EXPECT_EQ(program_main(), 0); });
            if (::testing::Test::HasFatalFailure()) break;
            if (!ended) break;  // ran out of steps while running
            // It ended: only a way out that is meant to end it may have done so.
            EXPECT_TRUE(use.end_is_explained()) << "the program ended without Alt+F4, Close, C or the close button";
        }
        testing_hooks::record_heap_events(false);
        EXPECT_GT(runs, 1) << "the program was ended and started again";
        EXPECT_GT(use.checks_in_main_loop(), 300);
        EXPECT_EQ(use.states_seen().size(), 3u) << "all three states were visited";
    }
}
