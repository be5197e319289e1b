// The words of the input script for what a user does, both ways: the key
// names the script reads (`key alt+f4`), and the script line's words for an
// event of the input path, as a recording writes them. docs/script-format.md
// describes both.
#pragma once

#include <string>
#include <string_view>

#include "platform/devices/input.h"

namespace platform::script {

// The key a script names: "esc", "enter", "space", "tab", "backspace", "up",
// "down", "left", "right", "a".."z", "0".."9", "f1".."f12".
bool key_named(std::string_view name, Key& out);

// The command that gives the program `e` again: "move X Y", "down", "up",
// "key NAME" (with at most one of shift+, ctrl+, alt+: the one the BIOS
// decides by) or "key SCAN" for a key without a name; "" for what the
// script cannot give and the program never reads (the right and middle
// buttons).
std::string event_words(const input::Event& e);

}  // namespace platform::script
