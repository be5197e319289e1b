// Windows' virtual keys onto the core's keys: the layout's character, the
// key's place when the layout has no ASCII character, and the modifiers.
#include <gtest/gtest.h>

#include "platform/hosts/win32/win32_keys.h"

namespace {

using platform::Key;
using platform::Win32KeyPress;

// One row of the table: a press and what the mapping must answer. When taken is false, key and
// mods are never compared, so those rows carry Key::esc and kNone only to fill the fields.
struct Case {
    const char* what;
    Win32KeyPress press;
    bool taken;
    Key key;
    unsigned mods;
};

// The flags are positional, in the order shift, ctrl, alt, caps, so a row that wants only Alt has
// to spell out two false values before it.
Win32KeyPress press(unsigned vk, unsigned scan, char32_t layout, bool shift = false, bool ctrl = false,
                    bool alt = false, bool caps = false) {
    Win32KeyPress p;
    p.vk = vk;
    p.scan = scan;
    p.layout_char = layout;
    p.shift = shift;
    p.ctrl = ctrl;
    p.alt = alt;
    p.caps_lock = caps;
    return p;
}

using platform::kAlt;
using platform::kCtrl;
using platform::kNone;
using platform::kShift;

// Caps Lock and Shift cancel out on a letter: either one alone gives kShift, both together give
// kNone. An ASCII layout character outranks the virtual key and the scan code: '1' at scan 0x02
// with '&' must give digit_7 with kShift, the US way to type it. Character 0x0444 is not ASCII, so
// scan 0x1E decides and gives a. Keypad 7 and Home share the low scan byte 0x47, yet only the
// first is taken.
const Case kCases[] = {
    {"a letter", press('R', 0x13, 'R'), true, Key::r, kNone},
    {"Shift+letter", press('R', 0x13, 'R', true), true, Key::r, kShift},
    {"Caps Lock", press('R', 0x13, 'R', false, false, false, true), true, Key::r, kShift},
    {"Caps Lock and Shift", press('R', 0x13, 'R', true, false, false, true), true, Key::r, kNone},
    {"Alt+F4", press(0x73, 0x3E, 0, false, false, true), true, Key::f4, kAlt},
    {"Alt+F1", press(0x70, 0x3B, 0, false, false, true), true, Key::f1, kAlt},
    {"F10 alone", press(0x79, 0x44, 0), true, Key::f10, kNone},
    {"Alt+menu letter", press('F', 0x21, 'F', false, false, true), true, Key::f, kAlt},
    {"Ctrl+letter", press('C', 0x2E, 'C', false, true), true, Key::c, kCtrl},
    {"Enter", press(0x0D, 0x1C, '\r'), true, Key::enter, kNone},
    {"Escape", press(0x1B, 0x01, 0x1B), true, Key::esc, kNone},
    {"arrow", press(0x26, 0x48, 0), true, Key::up, kNone},
    {"keypad digit with Num Lock", press(0x67, 0x47, 0), true, Key::digit_7, kNone},
    {"AZERTY's comma key types a comma", press(0xBC, 0x32, ','), true, Key::comma, kNone},
    {"AZERTY's A is A, not Q", press('A', 0x10, 'A'), true, Key::a, kNone},
    {"AZERTY's & takes Shift as on a US keyboard", press('1', 0x02, '&'), true, Key::digit_7, kShift},
    {"Cyrillic key by its place", press('A', 0x1E, 0x0444), true, Key::a, kNone},
    {"dead key by its place", press(0xDE, 0x28, 0), true, Key::apostrophe, kNone},
    {"Shift alone", press(0x10, 0x2A, 0), false, Key::esc, kNone},
    {"Alt alone", press(0x12, 0x38, 0), false, Key::esc, kNone},
    {"Home, which the program has no key for", press(0x24, 0x47 | 0x100, 0), false, Key::esc, kNone},
};

TEST(Win32Keys, EveryPressMapsAsOnLinux) {
    for (const Case& c : kCases) {
        // Both are set afresh for each row, so a result cannot carry over from the row before.
        Key key = Key::esc;
        unsigned mods = 99;
        const bool taken = platform::win32_key(c.press, key, mods);
        EXPECT_EQ(taken, c.taken) << c.what;
        // A refused press has no key to compare, and a wrong answer is already reported above.
        if (!c.taken || !taken) continue;
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(mods, c.mods) << c.what;
    }
}

// The modifiers must match exactly: Shift spoils F11, and Ctrl spoils Alt+Enter.
TEST(Win32Keys, F11AndAltEnterSwitchFullScreenOnly) {
    EXPECT_TRUE(platform::is_win32_fullscreen_toggle(press(0x7A, 0x57, 0)));
    EXPECT_TRUE(platform::is_win32_fullscreen_toggle(press(0x0D, 0x1C, '\r', false, false, true)));
    EXPECT_FALSE(platform::is_win32_fullscreen_toggle(press(0x7A, 0x57, 0, true)));
    EXPECT_FALSE(platform::is_win32_fullscreen_toggle(press(0x0D, 0x1C, '\r')));
    EXPECT_FALSE(platform::is_win32_fullscreen_toggle(press(0x0D, 0x1C, '\r', false, true, true)));
    EXPECT_FALSE(platform::is_win32_fullscreen_toggle(press(0x79, 0x44, 0)));
}

}  // namespace
