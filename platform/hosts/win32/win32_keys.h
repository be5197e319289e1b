// Windows' virtual keys onto the core's keys (keys.h), and the window's own
// keys (full screen, Print Screen). No <windows.h> here: the key's codes
// come in as plain numbers, so the table can be tested anywhere.
#pragma once

#include <cstdint>

#include "platform/devices/key_press.h"

namespace platform {

// One WM_KEYDOWN or WM_SYSKEYDOWN as the host read it.
struct Win32KeyPress {
    unsigned vk = 0;           // wParam: the virtual key
    unsigned scan = 0;         // lParam bits 16..23: the key's place (set 1)
    char32_t layout_char = 0;  // what the keyboard layout types on that key without
                               // modifiers (MapVirtualKey), 0 for none or a dead key
    bool shift = false, ctrl = false, alt = false, caps_lock = false;
};

// The key and modifiers for the program, by the core's keyboard rule
// (program_key); false when the program has no such key.
bool win32_key(const Win32KeyPress& press, Key& key, unsigned& mods);

// F11, or Alt+Enter: the window's own full-screen switch.
bool is_win32_fullscreen_toggle(const Win32KeyPress& press);

}  // namespace platform
