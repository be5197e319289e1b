// One key going down, as any host reads it, and the one rule that makes the
// program's key of it. A host fills in what its own events say of the key
// (its name, the character the keyboard layout gives it, its place, the
// modifiers held) as plain numbers, and never decides anything itself; the
// rule is written once here and tested without any host.
#pragma once

#include <optional>

#include "platform/devices/keys.h"

namespace platform {

struct KeyPress {
    // A key the host knows by its own code: Esc, Enter, Space, Tab,
    // Backspace, the arrows, F1..F12, the keypad's keys.
    std::optional<Key> named;
    // The character the keyboard layout gives the key, 0 for none (a dead
    // key, a key with no character).
    char32_t character = 0;
    // Whether `character` is what the key typed with the Shift and Caps
    // Lock that were held (a browser's KeyboardEvent.key: 'A', '!'), rather
    // than the key's own unshifted one (SDL's key code, Windows'
    // MapVirtualKey: 'a', '1').
    bool typed = false;
    // The US keyboard's key at the key's place, for a character that is not
    // ASCII (Cyrillic, Greek) or none.
    std::optional<Key> us_place;
    bool shift = false, ctrl = false, alt = false, caps_lock = false;
};

// The key and the modifier mask the BIOS sees; false when the program has no
// such key. A named key is itself. A printable character is typed as the
// US key that types it (AZERTY's ',' is the comma, not the M at its place on
// a US keyboard), with Shift where that key needs it ('&' is Shift+7); an
// unshifted character's Shift is then turned round by the user's, and a
// letter's by Caps Lock. A control character is no key of the program's.
// Anything else (no character, or not ASCII) counts by its US place.
bool program_key(const KeyPress& press, Key& key, unsigned& mods);

// The digit, letter or punctuation key at the place of a PC keyboard whose
// scan code (set 1, as the BIOS stores it for the plain key) is `scan`.
bool character_key_at(unsigned scan, Key& out);

}  // namespace platform
