#include "tests/program_fixture.h"

#include <algorithm>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "services/state.h"

namespace testing_program {

bool FakeHost::poll(bool waiting) {
    ++polls;
    if (!waiting) return false;
    if (steps.empty()) throw ProgramIdle{};
    // Taken off the queue before it runs, so a step may queue further steps or throw without being
    // run twice.
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
}

void FakeHost::wait(unsigned milliseconds) {
    if (on_wait) on_wait(milliseconds);
    clock_ms += milliseconds;
}

FakeHost& fake_host() {
    static FakeHost host;
    return host;
}

void move_to(int x, int y) { platform::mouse().host_move(x, y); }
void press() { platform::mouse().host_button(0, true); }
void release() { platform::mouse().host_button(0, false); }
void key(std::uint8_t scan, std::uint8_t chr) { platform::keyboard().push({scan, chr}); }

ScreenPoint random_move_target(std::mt19937& rng, int menu_rolls) {
    const auto pick = [&](int n) {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, std::size_t(n) - 1)(rng));
    };
    const int top = hid_status == 1 && activate == 1 ? miny - tall : miny;
    // With menu_rolls 1 the roll is 0 to 4: 2 hits the menu's rows, 3 and 4 go anywhere.
    const int roll = pick(4 + menu_rolls);
    int x, y;
    if (roll == 0) {  // the icon
        x = minx + 3 + pick(16);
        y = miny + pick(21);
    } else if (roll == 1) {  // the caption buttons
        x = maxx - 66 + pick(68);
        y = miny + pick(21);
    } else if (roll < 2 + menu_rolls) {  // the menu's rows
        x = minx + pick(155);
        y = top + 38 + pick(206);
    } else {
        x = pick(platform::kScreenWidth);
        y = pick(platform::kScreenHeight);
    }
    // With miny 450 and the menu closed, a row could fall at 450 + 38 + 205 = 693, below the
    // screen.
    return {std::clamp(x, 0, platform::kScreenWidth - 1), std::clamp(y, 0, platform::kScreenHeight - 1)};
}

void then(std::function<void()> step) { fake_host().steps.push_back(std::move(step)); }
void then_click(int x, int y) {
    then([=] { move_to(x, y); });
    then(press);
    then(release);
}

void ProgramTest::SetUp() {
    FakeHost& host = fake_host();
    host.steps.clear();
    host.on_wait = nullptr;
    host.clock_ms = 0;
    host.polls = 0;
    platform::set_host(&host);
    std::int16_t driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), 0);

    release();
    platform::mouse().reset();
    platform::keyboard().clear();
    platform::restart_idle_count();
    reset_program_state();
}

void ProgramTest::TearDown() {
    // Steps and on_wait may hold references to the test body's locals, which are gone by now.
    reset_program_state();
    fake_host().steps.clear();
    fake_host().on_wait = nullptr;
}

bool ProgramTest::run(const std::function<void()>& routine) {
    try {
        routine();
        return true;
    } catch (const ProgramIdle&) {
        // The globals and the screen stay as they were at that wait, ready for the test to
        // inspect. Other exceptions pass through.
        return false;
    }
}

std::uint8_t ProgramTest::pixel(int x, int y) const { return platform::screen().at(x, y); }

void expect_pixels(const PixelCheck* rows, std::size_t n, const char* state) {
    for (std::size_t i = 0; i < n; ++i) {
        const PixelCheck& row = rows[i];
        EXPECT_EQ(platform::screen().at(row.x, row.y), row.colour)
            << state << ": (" << row.x << ", " << row.y << ") " << row.what;
    }
}

}  // namespace testing_program
