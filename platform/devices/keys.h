// The keys every host speaks of: one name for each key that the BIOS keyboard
// stores something for. A host maps its own key codes onto these (and decides
// Caps Lock for letters); the core turns a key and the modifiers held into the
// keystroke the BIOS would store, so no host knows a scan code.
#pragma once

#include <cstdint>

#include "platform/devices/bios_keyboard.h"

namespace platform {

// clang-format off
enum class Key : std::uint8_t {
    esc, enter, space, tab, backspace, up, down, left, right,
    // digits in the order of the top row, 1 first and 0 last
    digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9, digit_0,
    // letters in alphabetical order
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    // the punctuation keys of a US keyboard, left to right, top row first
    grave, minus, equals, left_bracket, right_bracket, backslash, semicolon, apostrophe, comma, period, slash,
};
// clang-format on
constexpr int kKeyCount = static_cast<int>(Key::slash) + 1;

// 'a'..'z' (either case) and '0'..'9'; false for anything else.
bool key_for_char(char c, Key& out);
// Any printable ASCII character but the space: the US keyboard's key that
// types it, and whether that takes Shift ('A' and '!' do, 'a' and '1' do
// not). False for anything else.
bool key_typing(char c, Key& out, bool& shifted);
// F1..F12 from their number.
constexpr Key function_key(int n) { return static_cast<Key>(static_cast<int>(Key::f1) + n - 1); }
constexpr bool is_letter(Key k) { return k >= Key::a && k <= Key::z; }

// The keystroke the BIOS stores for `key` with the modifiers in `mods` (any
// of kShift, kCtrl, kAlt): with several held, Alt decides before Ctrl before
// Shift. False when the BIOS stores nothing for that combination.
bool bios_keystroke(Key key, unsigned mods, Keystroke& out);

// Whether the BIOS stores anything for `key` with `mods` held.
inline bool stores_keystroke(Key key, unsigned mods) {
    Keystroke unused{};
    return bios_keystroke(key, mods, unused);
}

// What the input path (input.h) does for a key going down: the keystroke goes into the
// keyboard buffer (a full buffer drops it, as the BIOS does). False when the
// combination stores nothing, so the host has no input to report.
bool type_key(Key key, unsigned mods);

}  // namespace platform
