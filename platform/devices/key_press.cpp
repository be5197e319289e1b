// The keyboard rule every host shares (key_press.h).
#include "platform/devices/key_press.h"

namespace platform {

namespace {

bool is_printable(char32_t c) { return c > U' ' && c <= U'~'; }
bool is_control(char32_t c) { return c != 0 && c <= U' '; }

bool is_character_key(Key k) { return (k >= Key::digit_1 && k <= Key::z) || k >= Key::grave; }

}  // namespace

bool program_key(const KeyPress& press, Key& key, unsigned& mods) {
    bool needs_shift = false;  // the character takes Shift on a US keyboard
    if (press.named) {
        key = *press.named;
    } else if (is_printable(press.character)) {
        if (!key_typing(static_cast<char>(press.character), key, needs_shift)) return false;
    } else if (is_control(press.character)) {
        return false;
    } else if (press.us_place) {
        key = *press.us_place;
    } else {
        return false;
    }
    bool shifted = press.shift;
    if (press.typed && is_printable(press.character) && !press.named) {
        // The character already says Shift and Caps Lock: an upper-case
        // letter, or '!' rather than '1'.
        shifted = needs_shift;
    } else {
        if (is_letter(key) && press.caps_lock) shifted = !shifted;
        // A character that takes Shift on a US keyboard ('&' on AZERTY's top
        // row): Shift is part of it, and the user's Shift gives the other one.
        // A letter's case is the layout's way of naming it, not a Shift.
        if (needs_shift && !is_letter(key)) shifted = !shifted;
    }
    mods = (press.alt ? kAlt : kNone) | (press.ctrl ? kCtrl : kNone) | (shifted ? kShift : kNone);
    return true;
}

bool character_key_at(unsigned scan, Key& out) {
    for (int n = 0; n < kKeyCount; ++n) {
        const Key key = static_cast<Key>(n);
        Keystroke plain{};
        if (!is_character_key(key) || !bios_keystroke(key, kNone, plain)) continue;
        if (plain.scan == scan) return out = key, true;
    }
    return false;
}

}  // namespace platform
