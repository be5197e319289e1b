// In-process harness for the program's routines: a fake host that applies
// queued input steps whenever the program waits for input (as the headless
// host does with a script), a virtual clock for delay, and a fixture that
// starts every test from the program's initial state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "platform/seam/host.h"
#include "tests/window_pixel_tables.h"

namespace testing_program {

// Thrown by the fake host when the program waits for input and no step is
// left: the routine under test has gone as far as its input takes it.
struct ProgramIdle {};

class FakeHost : public platform::Host {
public:
    bool poll(bool waiting) override;
    void wait(unsigned milliseconds) override;

    std::deque<std::function<void()>> steps;  // applied one per wait for input
    std::function<void(unsigned)> on_wait;    // sees each delay before time passes
    std::uint64_t clock_ms = 0;
    long polls = 0;
};

FakeHost& fake_host();

// Input as the user makes it.
void move_to(int x, int y);
void press();    // left button down
void release();  // left button up
void key(std::uint8_t scan, std::uint8_t chr = 0);

// Where a random pointer move goes: mostly onto the controls of the window
// as it is now (its icon, its caption buttons, its menu's rows), sometimes
// anywhere on the screen. Of 4 + menu_rolls equal rolls, menu_rolls land on
// the menu's rows and two anywhere.
struct ScreenPoint {
    int x, y;
};
ScreenPoint random_move_target(std::mt19937& rng, int menu_rolls);

// Queue helpers: each call adds one step.
void then(std::function<void()> step);
void then_click(int x, int y);  // move + down + up as three steps

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs `routine` until it returns (true) or waits for input with no
    // step left (false).
    bool run(const std::function<void()>& routine);
    std::uint8_t pixel(int x, int y) const;
};

void expect_pixels(const PixelCheck* rows, std::size_t n, const char* state);
template <std::size_t N>
void expect_pixels(const PixelCheck (&rows)[N], const char* state) {
    expect_pixels(rows, N, state);
}

}  // namespace testing_program
