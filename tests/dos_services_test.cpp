// The run-time services between the program and the devices: int86 for the
// mouse driver and the keyboard, kbhit, getch, and the input pacing that
// tells a host when the program waits.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/seam/host.h"

namespace {

using namespace platform;

// Records what the services ask of it; runs one queued action per poll, or
// only when the program waits if `only_when_waiting`.
class RecordingHost : public Host {
public:
    bool poll(bool waiting) override {
        ++polls;
        if (waiting) ++waiting_polls;
        if ((waiting || !only_when_waiting) && !actions.empty()) {
            auto action = std::move(actions.front());
            actions.pop_front();
            action();
            return waiting;
        }
        return false;
    }
    void wait(unsigned milliseconds) override { waited += milliseconds; }
    void pointer_reset(int x, int y) override {
        reset_x = x;
        reset_y = y;
    }

    std::deque<std::function<void()>> actions;
    bool only_when_waiting = false;
    int polls = 0, waiting_polls = 0;
    std::uint64_t waited = 0;
    int reset_x = -1, reset_y = -1;
};

class DosServices : public ::testing::Test {
protected:
    void SetUp() override {
        saved_host_ = current_host();
        saved_open_ = graphics_open();
        set_host(&host_);
        note_graphics_open(true);
        keyboard().clear();
        mouse().host_button(0, false);
        mouse().reset();
        restart_idle_count();
        // Take any extended-key half a previous test left for getch.
        keyboard().push({0x1E, 'a'});
        getch();
        keyboard().clear();
        host_.polls = host_.waiting_polls = 0;
    }
    void TearDown() override {
        keyboard().clear();
        set_host(saved_host_);
        note_graphics_open(saved_open_);
    }

    static WORDREGS call(int intno, WORDREGS in) {
        REGS r{}, out{};
        r.x = in;
        int86(intno, &r, &out);
        return out.x;
    }

    RecordingHost host_;
    Host* saved_host_ = nullptr;
    bool saved_open_ = false;
};

TEST_F(DosServices, Int86LeavesUnusedRegistersAsPassed) {
    const WORDREGS in{3, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 1, 0x0202};
    const WORDREGS out = call(0x33, in);
    EXPECT_EQ(out.si, 0x4444);
    EXPECT_EQ(out.di, 0x5555);
    EXPECT_EQ(out.cflag, 1);
    EXPECT_EQ(out.flags, 0x0202);
    // Show and hide return nothing: AX..DX come back as they went in.
    const WORDREGS shown = call(0x33, {1, 7, 8, 9, 0, 0, 0, 0});
    EXPECT_EQ(shown.ax, 1);
    EXPECT_EQ(shown.bx, 7);
    EXPECT_EQ(shown.cx, 8);
    EXPECT_EQ(shown.dx, 9);
    // An interrupt nobody handles changes nothing.
    const WORDREGS other = call(0x21, in);
    EXPECT_EQ(other.ax, in.ax);
    EXPECT_EQ(other.dx, in.dx);
}

TEST_F(DosServices, InputDeliveredInThePollIsSeenByTheSameRequest) {
    struct Case {
        std::uint16_t function;
        std::function<void()> input;
        std::uint16_t bx, cx, dx;
        // clang-format off
    } cases[] = {
        {3, [] { mouse().host_move(12, 34); }, 0, 12, 34},
        {5, [] { mouse().host_move(50, 60); mouse().host_button(0, true); }, 1, 50, 60},
        {6, [] { mouse().host_move(70, 80); mouse().host_button(0, false); }, 1, 70, 80},
    };
    // clang-format on
    for (const Case& c : cases) {
        host_.actions.push_back(c.input);
        const WORDREGS out = call(0x33, {c.function, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(out.bx, c.bx) << "function " << c.function;
        EXPECT_EQ(out.cx, c.cx) << "function " << c.function;
        EXPECT_EQ(out.dx, c.dx) << "function " << c.function;
    }
    EXPECT_EQ(host_.polls, 3);
}

TEST_F(DosServices, OnlyInputRequestsPollTheHost) {
    for (std::uint16_t f : {0, 1, 2, 4, 7}) call(0x33, {f, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(host_.polls, 0);
    kbhit();
    call(0x33, {3, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(host_.polls, 2);
}

TEST_F(DosServices, ResetMovesTheHostPointerToTheCentre) {
    mouse().host_move(5, 5);
    const WORDREGS out = call(0x33, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(out.ax, 0xFFFF);
    EXPECT_EQ(out.bx, 3);
    EXPECT_EQ(host_.reset_x, 320);
    EXPECT_EQ(host_.reset_y, 240);
}

TEST_F(DosServices, KeyReadWaitsUntilTheHostDeliversAKey) {
    // The key arrives only once the program has polled long enough to count
    // as waiting; the read keeps asking until then.
    host_.only_when_waiting = true;
    host_.actions.push_back([] { keyboard().push({107, 0}); });
    const WORDREGS out = call(0x16, {0x0000, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(out.ax, 107 << 8);
    EXPECT_EQ(host_.polls, kIdleRequests);
    EXPECT_EQ(host_.waiting_polls, 1);
    EXPECT_FALSE(keyboard().waiting());
}

TEST_F(DosServices, KbhitReportsAndPeekKeepsTheKey) {
    EXPECT_EQ(kbhit(), 0);
    WORDREGS peek = call(0x16, {0x0100, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_NE(peek.flags & 0x40, 0) << "ZF set: nothing waiting";

    keyboard().push({30, 'a'});
    keyboard().push({48, 'b'});
    EXPECT_NE(kbhit(), 0);
    peek = call(0x16, {0x0100, 0, 0, 0, 0, 0, 0, 0x40});
    EXPECT_EQ(peek.flags & 0x40, 0);
    EXPECT_EQ(peek.ax, (30 << 8) | 'a');
    EXPECT_EQ(keyboard().count(), 2) << "peeking takes nothing out";
    EXPECT_EQ(call(0x16, {0x0000, 0, 0, 0, 0, 0, 0, 0}).ax, (30 << 8) | 'a');
    EXPECT_EQ(call(0x16, {0x0000, 0, 0, 0, 0, 0, 0, 0}).ax, (48 << 8) | 'b');
}

TEST_F(DosServices, GetchGivesCharactersAndSplitsExtendedKeys) {
    keyboard().push({30, 'a'});
    keyboard().push({107, 0});  // Alt+F4: 0, then the scan code
    keyboard().push({28, 13});
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 107);
    EXPECT_EQ(getch(), 13);
}

TEST_F(DosServices, DelayGoesThroughTheHost) {
    delay(100);
    delay(500);
    EXPECT_EQ(host_.waited, 600u);
}

TEST_F(DosServices, PacingCountsRequestsWithNothingDrawn) {
    restart_idle_count();
    for (int i = 1; i < kIdleRequests; ++i) note_input_request();
    EXPECT_FALSE(program_is_waiting());
    note_input_request();
    EXPECT_TRUE(program_is_waiting());

    // Drawing between two requests starts a new row.
    screen().plot(0, 0, screen().at(0, 0) ^ 1);
    note_input_request();
    EXPECT_FALSE(program_is_waiting());
    for (int i = 1; i < kIdleRequests; ++i) note_input_request();
    EXPECT_TRUE(program_is_waiting());

    restart_idle_count();
    EXPECT_FALSE(program_is_waiting());
}

}  // namespace
