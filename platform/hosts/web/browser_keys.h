// The page's key events as the core's key presses (devices/key_press.h),
// which decides the program's key, and the keys the browser keeps. No
// emscripten header here: an event comes in as its strings and flags, so
// the mapping can be tested anywhere.
#pragma once

#include "platform/devices/key_press.h"

namespace platform {

// One keydown as the page saw it.
struct BrowserKeyEvent {
    const char* key = "";   // KeyboardEvent.key: the character typed, or the key's name
    const char* code = "";  // KeyboardEvent.code: the key's place, named as on a US keyboard
    bool shift = false, ctrl = false, alt = false, meta = false;
};

// The key and modifiers for the program; false when it has no such key.
// The character typed says Shift and Caps Lock itself ('A', '!'); a key
// that types no ASCII character (Cyrillic, a dead key, Alt on some layouts)
// counts by its place.
bool browser_key(const BrowserKeyEvent& e, Key& key, unsigned& mods);

// The browser's own shortcuts and keys (reload, full screen, developer
// tools, moving the focus): the program still gets them, but their default
// action is not prevented.
bool browser_keeps(const BrowserKeyEvent& e);

}  // namespace platform
