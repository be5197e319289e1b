// The whole program under a long random stream of pointer moves, presses,
// releases and keys, in every state. Whenever the program waits for input
// in the main loop, the shared state must describe exactly one window state
// and nothing of the menu may be left over; at any wait, each saved-area
// pointer owns at most its one block. The program may end only by Alt+F4,
// Close, C or the close button. A caption button's command and the opening
// of the menu each begin with the pushed-in look of their button: that may
// start only while the program answers a press made on that very button
// (or, for the menu's icon, while it answers Alt+F1).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/screen/framebuffer.h"
#include "platform/seam/host.h"
#include "services/state.h"
#include "tests/malloc_hook.h"
#include "tests/program_fixture.h"
#include "tests/program_invariants.h"

int program_main();

using namespace testing_program;

namespace {

struct Keystroke {
    std::uint8_t scan, chr;
};
// The menu's keys, the main loop's keys and a few that mean nothing.
// clang-format off
constexpr Keystroke kKeys[] = {
    {19, 'r'}, {50, 'm'}, {31, 's'}, {49, 'n'}, {45, 'x'}, {46, 'c'}, {1, 27},  {72, 0},
    {104, 0},  {104, 0},  {107, 0},  {28, 13},  {30, 'a'}, {19, 'R'}, {45, 0},  {80, 0},
};
// clang-format on

using testing_program::rect_of_state;
using testing_program::StateRect;

// The buttons whose pushed-in look begins a command: hit columns (from
// maxx, or from minx for the icon) and the look's rectangle.
struct Control {
    const char* name;
    bool from_maxx;
    int hit_left, hit_right;
    int look_left, look_right;
};
constexpr Control kControls[] = {
    {"icon", false, 5, 15, 5, 15},
    {"minimise button", true, -63, -45, -63, -44},
    {"maximise button", true, -42, -25, -43, -24},
    {"close button", true, -19, -2, -20, -1},
};

class RandomUse {
public:
    explicit RandomUse(unsigned seed) : rng_(seed) {}

    // One step: check the state the program waits in, then give it input.
    void step() {
        check();
        step_pressed_ = false;
        switch (pick(10)) {
            case 0:
            case 1:
            case 2:
            case 3: move(); break;
            case 4:
            case 5:
                step_pressed_ = platform::mouse().buttons() == 0;  // a press counts only when the button was up
                presses_.push_back({platform::mouse().x(), platform::mouse().y()});
                press();
                break;
            case 6:
            case 7: release(); break;
            default: {
                // Alt+F4 and C end the program; keep them rarer.
                const Keystroke& k = kKeys[pick(std::size(kKeys))];
                if ((k.scan == 107 || k.scan == 46) && pick(4) != 0) return step_again();
                if (k.scan == 107) typed_alt_f4_ = true;
                if (k.scan == 46) typed_c_ = true;
                key(k.scan, k.chr);
            }
        }
        keys_after_step_ = platform::keyboard().count();
    }

    // A fresh start of the program.
    void new_run() {
        forget_input();
        step_pressed_ = false;
        keys_after_step_ = 0;
        drawn_at_last_wait_ = ~std::uint64_t{0};
    }

    // Every delay the program makes. A pushed-in look is drawn just before
    // the first 100 ms step of its wait, and nothing is drawn between the
    // later steps: a 100 ms delay after drawing is where a feedback begins.
    void on_delay(unsigned milliseconds) {
        const std::uint64_t drawn = platform::screen().generation();
        const bool new_drawing = drawn != drawn_at_last_wait_;
        drawn_at_last_wait_ = drawn;
        if (milliseconds != 100 || !new_drawing) return;

        const StateRect r = rect_of_state();
        const int top = r.miny + 2, bottom = r.miny + 18;
        const Control* pushed = nullptr;
        int looks = 0;
        for (const Control& c : kControls) {
            const int base = c.from_maxx ? r.maxx : r.minx;
            const int l = base + c.look_left, rt = base + c.look_right;
            const auto& s = platform::screen();
            if (s.at(l, top) == 0 && s.at(rt, top) == 15 && s.at(l, bottom) == 15 && s.at(rt, bottom) == 15) {
                pushed = &c;
                ++looks;
            }
        }
        ASSERT_EQ(looks, 1) << "a feedback began with no single button pushed in";
        ++feedbacks_[pushed - kControls];

        const int base = pushed->from_maxx ? r.maxx : r.minx;
        const int x = platform::mouse().x(), y = platform::mouse().y();
        const bool pressed_there =
            step_pressed_ && base + pushed->hit_left <= x && x <= base + pushed->hit_right && top <= y && y <= bottom;
        // Alt+F1 read while answering this step (it may have waited in the
        // buffer through a held button's wait).
        const bool alt_f1 = pushed == &kControls[0] && mat == 104 && platform::keyboard().count() < keys_after_step_;
        if (alt_f1 && !pressed_there) ++opened_by_key_;
        EXPECT_TRUE(pressed_there || alt_f1)
            << "the " << pushed->name << " acted on a pass without a press made on it"
            << (step_pressed_ ? " (the press was elsewhere)" : " (no press in this step)");
    }

    // Whether the input given since the program last rested in its main loop
    // explains its end: Alt+F4 there (exit_status stays 0); Close, C or
    // Alt+F4 in the menu, or the close button (exit_status 1). A press acts
    // only where it was made, and only until the program rests again.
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
        for (const auto& [x, y] : presses_)
            if (on_close(x, y)) return true;
        return false;
    }
    int checks_in_main_loop() const { return main_loop_checks_; }
    // Feedbacks begun, per entry of kControls, and menus opened by Alt+F1.
    const int (&feedbacks() const)[std::size(kControls)] { return feedbacks_; }
    int opened_by_key() const { return opened_by_key_; }
    std::set<int> states_seen() const { return states_seen_; }

private:
    int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }
    void step_again() { step(); }

    // Mostly onto the controls of the window as it is, sometimes anywhere.
    void move() {
        const ScreenPoint to = random_move_target(rng_, 1);
        move_to(to.x, to.y);
    }

    void check() {
        // Saved areas: every live block is one of the three pointers' own.
        ASSERT_EQ(testing_hooks::live_blocks(), testing_program::saved_area_blocks())
            << "a block leaked or a pointer lost its block";

        if (activate != 0) return;  // inside the open menu
        ++main_loop_checks_;
        // At rest in the main loop (not inside a held button's wait, no key
        // unread), nothing given so far can still end the program.
        if (platform::mouse().buttons() == 0 && platform::keyboard().count() == 0) forget_input();
        // One window state with its rectangle (miny its true value), nothing
        // of the menu left over.
        ASSERT_EQ(testing_program::rest_problems(), "");
        states_seen_.insert(max_status * 2 + hid_status);
    }

    std::mt19937 rng_;
    void forget_input() {
        presses_.clear();
        typed_alt_f4_ = typed_c_ = false;
    }

    std::vector<std::pair<int, int>> presses_;
    bool typed_alt_f4_ = false, typed_c_ = false;
    bool step_pressed_ = false;  // the step being answered put the left button down
    int keys_after_step_ = 0;    // keys in the buffer once that step was applied
    std::uint64_t drawn_at_last_wait_ = 0;
    int feedbacks_[std::size(kControls)] = {};
    int opened_by_key_ = 0;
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
            fake_host().on_wait = [&use](unsigned ms) { use.on_delay(ms); };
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
        for (std::size_t i = 0; i < std::size(kControls); ++i)
            EXPECT_GT(use.feedbacks()[i], 0) << "the " << kControls[i].name << " was operated";
        EXPECT_GT(use.opened_by_key(), 0) << "the menu was opened by Alt+F1";
    }
}
