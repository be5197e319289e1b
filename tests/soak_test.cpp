// The soak: the whole program, in process, through a long stream of random
// input steps over every state, restarted whenever it ends. Moves are
// biased toward the icon, the caption buttons and the menu rows; there are
// presses, releases, clicks, every key the main loop and the menu read,
// random scan codes and, rarely, Alt+F4. At every rest in the main loop the
// shared state must hold (tests/program_invariants.h), and at every wait for
// input each saved-area pointer owns at most its one block.
//
// VOVOREV_SOAK_STEPS (default 100,000) and VOVOREV_SOAK_SEED (default 1)
// set the run; `make soak` asks for a million under the sanitizers. It
// prints steps, runs, how the runs ended and steps per second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "services/state.h"
#include "tests/malloc_hook.h"
#include "tests/program_fixture.h"
#include "tests/program_invariants.h"

int program_main();

using namespace testing_program;

namespace {

long setting(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end != nullptr && *end == '\0' && n > 0 ? n : fallback;
}

struct Keystroke {
    std::uint8_t scan, chr;
};
// What the main loop and the menu read: the menu letters, Esc, Up, Alt+F1,
// Enter; and some that mean nothing there.
// clang-format off
constexpr Keystroke kMenuKeys[] = {
    {19, 'r'}, {50, 'm'}, {31, 's'}, {49, 'n'}, {45, 'x'}, {46, 'c'}, {1, 27}, {72, 0},
    {104, 0},  {28, 13},  {19, 'R'}, {50, 'M'}, {80, 0},   {30, 'a'}, {45, 0}, {1, 0},
};
// clang-format on

class Soak {
public:
    explicit Soak(unsigned seed) : rng_(seed) {}

    // The next input step; `click_left` carries the rest of a click.
    void step() {
        if (click_left_ > 0) {
            --click_left_ == 1 ? press() : release();
            return;
        }
        switch (pick(12)) {
            case 0:
            case 1:
            case 2:
            case 3: move(); break;
            case 4: press(); break;
            case 5: release(); break;
            case 6:
                move();
                click_left_ = 2;
                break;  // move, then press, then release
            case 7:
            case 8: {
                // C closes the program from the menu: kept rarer, so that
                // runs go deep.
                const Keystroke& k = kMenuKeys[pick(std::size(kMenuKeys))];
                if (k.chr == 'c' && pick(4) != 0)
                    move();
                else
                    key(k.scan, k.chr);
                break;
            }
            case 9:
                // Any scan code, with or without a character.
                key(static_cast<std::uint8_t>(pick(256)), pick(2) == 0 ? 0 : static_cast<std::uint8_t>(pick(256)));
                break;
            case 10:
                if (pick(100) == 0)
                    key(107, 0);  // Alt+F4, rarely
                else
                    move();
                break;
            default: break;  // a step with no input: the program just goes on
        }
    }

    // Checks at each wait for input.
    void check() {
        ASSERT_EQ(testing_hooks::live_blocks(), testing_program::saved_area_blocks())
            << "a block leaked or a pointer lost its block";
        if (!program_at_rest()) return;
        ++rests_;
        ASSERT_EQ(rest_problems(), "");
        states_.insert(max_status * 2 + hid_status);
    }

    long rests() const { return rests_; }
    const std::set<int>& states() const { return states_; }

private:
    int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }

    void move() {
        const ScreenPoint to = random_move_target(rng_, 2);
        move_to(to.x, to.y);
    }

    std::mt19937 rng_;
    int click_left_ = 0;
    long rests_ = 0;
    std::set<int> states_;
};

class SoakTest : public ProgramTest {};

TEST_F(SoakTest, RandomStepsKeepTheInvariants) {
    const long total = setting("VOVOREV_SOAK_STEPS", 100000);
    const unsigned seed = static_cast<unsigned>(setting("VOVOREV_SOAK_SEED", 1));
    Soak soak(seed);
    long steps = 0, runs = 0;
    std::map<std::string, long> ends;
    const auto started = std::chrono::steady_clock::now();
    testing_hooks::record_heap_events(true);
    while (steps < total && !HasFatalFailure()) {
        ++runs;
        TearDown();
        SetUp();
        testing_hooks::clear_heap_events();
        std::function<void()> next;
        next = [&] {
            if (steps >= total || HasFatalFailure()) return;
            soak.check();
            if (HasFatalFailure()) return;
            ++steps;
            soak.step();
            then(next);
        };
        then(next);
        int status = -1;
        const bool ended = run([&] { status = program_main(); });
        if (!ended) {
            ++ends["cut off at the last step"];
            break;
        }
        EXPECT_EQ(status, 0);
        ++ends[exit_status == 1 ? "ended by Close, C or the close button (status 0)" : "ended by Alt+F4 (status 0)"];
    }
    testing_hooks::record_heap_events(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %ld steps, %ld runs, %ld rests checked in the main loop, seed %u\n", steps, runs, soak.rests(),
                seed);
    for (const auto& [how, n] : ends) std::printf("soak:   %ld %s\n", n, how.c_str());
    std::printf("soak: %.1f s, %.0f steps/s\n", seconds, steps / seconds);
    EXPECT_EQ(steps, total);
    EXPECT_GT(runs, 1) << "the program ended and was started again";
    EXPECT_EQ(soak.states().size(), 3u) << "all three states were visited";
}

}  // namespace
