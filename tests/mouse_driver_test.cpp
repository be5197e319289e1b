// The software mouse driver through its register interface, as the program
// uses it, and through the host side that feeds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/devices/mouse_driver.h"

namespace {

using platform::MouseDriver;

struct Regs {
    std::uint16_t ax, bx, cx, dx;
};

Regs call(MouseDriver& m, Regs r) {
    m.interrupt(r.ax, r.bx, r.cx, r.dx);
    return r;
}

TEST(MouseDriver, ResetReportsDriverAndStartState) {
    MouseDriver m;
    m.host_move(10, 20);
    m.host_button(0, true);
    m.host_button(1, true);
    m.host_button(1, false);
    m.show();

    const Regs out = call(m, {0, 7, 8, 9});
    EXPECT_EQ(out.ax, 0xFFFF) << "driver present";
    EXPECT_EQ(out.bx, 3) << "buttons";
    EXPECT_EQ(out.cx, 8) << "CX is not an output of function 0";
    EXPECT_EQ(out.dx, 9);
    EXPECT_EQ(m.show_counter(), -1);
    EXPECT_FALSE(m.visible());
    EXPECT_EQ(m.x(), 320);
    EXPECT_EQ(m.y(), 240);
    // The left button is still held: reset keeps the state but not the counts.
    EXPECT_EQ(m.buttons(), 1);
    EXPECT_EQ(call(m, {5, 0, 0, 0}).bx, 0);
    EXPECT_EQ(call(m, {5, 1, 0, 0}).bx, 0);
    EXPECT_EQ(call(m, {6, 1, 0, 0}).bx, 0);
    // So releasing it after the reset counts one release.
    m.host_button(0, false);
    EXPECT_EQ(call(m, {6, 0, 0, 0}).bx, 1);
}

TEST(MouseDriver, ShowHideCounter) {
    // Each row: the calls made after a reset, the counter and visibility after.
    struct Case {
        std::vector<int> functions;
        int counter;
        bool visible;
    } cases[] = {
        {{}, -1, false},
        {{1}, 0, true},
        {{1, 1, 1}, 0, true},    // never above 0
        {{1, 1, 2}, -1, false},  // extra shows are lost, one hide hides
        {{2, 2, 1}, -2, false},  // two hides need two shows
        {{2, 2, 1, 1, 1}, 0, true},
        {{1, 2, 1}, 0, true},
        {{2, 2, 2, 0, 1}, 0, true},  // a reset forgets the hides
    };
    for (const Case& c : cases) {
        MouseDriver m;
        m.reset();
        for (int f : c.functions) call(m, {static_cast<std::uint16_t>(f), 0, 0, 0});
        EXPECT_EQ(m.show_counter(), c.counter) << "after " << ::testing::PrintToString(c.functions);
        EXPECT_EQ(m.visible(), c.visible) << "after " << ::testing::PrintToString(c.functions);
    }
}

TEST(MouseDriver, PositionAndButtonBits) {
    MouseDriver m;
    m.host_move(100, 200);
    m.host_button(0, true);  // left, bit 0
    m.host_button(2, true);  // middle, bit 2
    Regs out = call(m, {3, 0, 0, 0});
    EXPECT_EQ(out.bx, 0b101);
    EXPECT_EQ(out.cx, 100);
    EXPECT_EQ(out.dx, 200);
    m.host_button(1, true);  // right, bit 1
    m.host_button(0, false);
    out = call(m, {3, 0, 0, 0});
    EXPECT_EQ(out.bx, 0b110);
}

TEST(MouseDriver, PositionsAreClampedToTheScreen) {
    struct Case {
        int x, y, want_x, want_y;
        // clang-format off
    } cases[] = {
        {-1, -1, 0, 0},         {640, 480, 639, 479},   {639, 479, 639, 479}, {0, 0, 0, 0},
        {-30000, 5, 0, 5},      {5, 30000, 5, 479},     {1000, -7, 639, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        MouseDriver m;
        m.host_move(c.x, c.y);
        const Regs out = call(m, {3, 0, 0, 0});
        EXPECT_EQ(out.cx, c.want_x) << c.x << ", " << c.y;
        EXPECT_EQ(out.dx, c.want_y) << c.x << ", " << c.y;
    }
}

TEST(MouseDriver, PressAndReleaseCountsPerButton) {
    MouseDriver m;
    m.reset();
    // Two left clicks, the second at another place; one right press held.
    m.host_move(10, 11);
    m.host_button(0, true);
    m.host_button(0, false);
    m.host_move(20, 21);
    m.host_button(0, true);
    m.host_move(30, 31);
    m.host_button(0, false);
    m.host_move(40, 41);
    m.host_button(1, true);

    struct Case {
        std::uint16_t function, button;
        std::uint16_t count, x, y;
    } cases[] = {
        {5, 0, 2, 20, 21},  // two left presses, the last at (20, 21)
        {5, 0, 0, 20, 21},  // cleared by the read; the last position stays
        {6, 0, 2, 30, 31}, {6, 0, 0, 30, 31}, {5, 1, 1, 40, 41}, {6, 1, 0, 0, 0},  // never released
        {5, 2, 0, 0, 0},                                                           // the middle button did nothing
    };
    for (const Case& c : cases) {
        const Regs out = call(m, {c.function, c.button, 99, 99});
        EXPECT_EQ(out.ax, 0b010) << "AX = button state, the right one held";
        EXPECT_EQ(out.bx, c.count) << "function " << c.function << " button " << c.button;
        EXPECT_EQ(out.cx, c.x) << "function " << c.function << " button " << c.button;
        EXPECT_EQ(out.dx, c.y) << "function " << c.function << " button " << c.button;
    }
}

TEST(MouseDriver, OnlyTransitionsCount) {
    MouseDriver m;
    m.host_button(0, true);
    m.host_button(0, true);  // still down: no second press
    m.host_button(0, false);
    m.host_button(0, false);  // still up: no second release
    m.host_button(1, false);  // never was down
    EXPECT_EQ(m.take_presses(0).count, 1);
    EXPECT_EQ(m.take_releases(0).count, 1);
    EXPECT_EQ(m.take_releases(1).count, 0);
    EXPECT_EQ(m.buttons(), 0);
}

TEST(MouseDriver, ButtonsTheDriverHasNotAreIgnored) {
    MouseDriver m;
    m.host_button(3, true);
    m.host_button(-1, true);
    EXPECT_EQ(m.buttons(), 0);
    const Regs out = call(m, {5, 3, 0, 0});
    EXPECT_EQ(out.bx, 0);
    EXPECT_EQ(call(m, {5, 0xFFFF, 0, 0}).bx, 0);
}

TEST(MouseDriver, UnknownFunctionsLeaveRegistersAlone) {
    for (std::uint16_t f : {4, 7, 0x21, 0xFFFF}) {
        MouseDriver m;
        const Regs out = call(m, {f, 0x1234, 0x5678, 0x9ABC});
        EXPECT_EQ(out.ax, f);
        EXPECT_EQ(out.bx, 0x1234);
        EXPECT_EQ(out.cx, 0x5678);
        EXPECT_EQ(out.dx, 0x9ABC);
    }
}

TEST(MouseDriver, PointerGenerationFollowsWhatTheHostDraws) {
    MouseDriver m;
    auto bumps = [&m](auto&& action) {
        const std::uint64_t before = m.pointer_generation();
        action();
        return m.pointer_generation() != before;
    };
    EXPECT_FALSE(bumps([&] { m.host_move(5, 5); })) << "hidden: moving changes nothing on the screen";
    EXPECT_TRUE(bumps([&] { m.show(); })) << "now shown";
    EXPECT_FALSE(bumps([&] { m.show(); })) << "already shown";
    EXPECT_TRUE(bumps([&] { m.host_move(6, 5); }));
    EXPECT_FALSE(bumps([&] { m.host_move(6, 5); })) << "same place";
    EXPECT_FALSE(bumps([&] { m.host_button(0, true); })) << "buttons are not drawn";
    EXPECT_TRUE(bumps([&] { m.hide(); }));
    EXPECT_FALSE(bumps([&] { m.hide(); })) << "hidden deeper, still hidden";
}

}  // namespace
