// The words of the input script for what a user does, both ways: the key
// names and modifier prefixes the script reads (`key alt+f4`), the script
// line's words for an event of the input path and the line of a recorded
// step, as a recording writes them. docs/script-format.md describes them;
// script.h reads whole scripts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/devices/input.h"

namespace platform::script {

// A key name's modifier prefixes, in the order the BIOS decides by when
// several are held (keys.h): Alt, then Ctrl, then Shift. A script names at
// most one; a recording writes the first one held.
struct ModifierWord {
    std::string_view prefix;
    unsigned mods;
};
inline constexpr ModifierWord kModifierWords[] = {{"alt+", kAlt}, {"ctrl+", kCtrl}, {"shift+", kShift}};

// The key a script names: "esc", "enter", "space", "tab", "backspace", "up",
// "down", "left", "right", "a".."z", "0".."9", "f1".."f12".
bool key_named(std::string_view name, Key& out);

// The command that gives the program `e` again: "move X Y", "down", "up",
// "key NAME" (with at most one of shift+, ctrl+, alt+: the one the BIOS
// decides by) or "key SCAN" for a key without a name; "" for what the
// script cannot give and the program never reads (the right and middle
// buttons).
std::string event_words(const input::Event& e);

// A recorded step's line, its end included: "wait MS; screen HASH; after N;
// COMMANDS" (the commands joined by "; " already).
std::string step_line(long long wait_ms, std::uint64_t screen, long long after, std::string_view commands);

}  // namespace platform::script
