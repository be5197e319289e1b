// Windows' key messages as the core's key presses (devices/key_press.h),
// which decides the program's key.
#include "platform/hosts/win32/win32_keys.h"

namespace platform {

namespace {

// The virtual keys of winuser.h this table needs.
enum : unsigned {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkNumpad0 = 0x60,
    kVkNumpad9 = 0x69,
    kVkF1 = 0x70,
    kVkF12 = 0x7B,
};

struct NamedKey {
    unsigned vk;
    Key key;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {kVkEscape, Key::esc}, {kVkReturn, Key::enter},   {kVkSpace, Key::space},
    {kVkTab, Key::tab},    {kVkBack, Key::backspace}, {kVkUp, Key::up},
    {kVkDown, Key::down},  {kVkLeft, Key::left},      {kVkRight, Key::right},
};
// clang-format on

// What the key message says of the key: its name from the virtual key, the
// layout's character, its place (the scan code, the one the BIOS stores
// for the key at that place) and the modifiers.
KeyPress read_press(const Win32KeyPress& p) {
    KeyPress press;
    for (const NamedKey& n : kNamedKeys)
        if (n.vk == p.vk) press.named = n.key;
    if (p.vk >= kVkF1 && p.vk <= kVkF12) press.named = function_key(static_cast<int>(p.vk - kVkF1) + 1);
    // Keypad digits come only with Num Lock on (without it Windows sends the
    // arrows, named above, and keys the program has none of).
    if (p.vk >= kVkNumpad0 && p.vk <= kVkNumpad9)
        press.named = p.vk == kVkNumpad0 ? Key::digit_0
                                         : static_cast<Key>(static_cast<int>(Key::digit_1) + (p.vk - kVkNumpad0 - 1));
    press.character = p.layout_char;
    Key placed{};
    if (character_key_at(p.scan, placed)) press.us_place = placed;
    press.shift = p.shift;
    press.ctrl = p.ctrl;
    press.alt = p.alt;
    press.caps_lock = p.caps_lock;
    return press;
}

}  // namespace

bool win32_key(const Win32KeyPress& press, Key& key, unsigned& mods) {
    return program_key(read_press(press), key, mods);
}

bool is_win32_fullscreen_toggle(const Win32KeyPress& press) {
    if (press.vk == kVkF1 + 10) return !press.alt && !press.ctrl && !press.shift;
    if (press.vk == kVkReturn) return press.alt && !press.ctrl;
    return false;
}

}  // namespace platform
