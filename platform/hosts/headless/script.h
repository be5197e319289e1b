// The input script of a headless run: a pure translation from text to the
// steps that the headless host applies one at a time, each when the program
// waits for input. docs/script-format.md describes the format.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/keys.h"

namespace platform::script {

enum class Action { move, button_down, button_up, key, snap, expect };

struct Command {
    Action action;
    int x = 0, y = 0;                // move, expect
    int colour = 0;                  // expect
    Keystroke key{};                 // key
    bool key_stores_nothing = false; // key: the BIOS stores nothing for it
    std::string file;                // snap
};

// What is applied at once, with no program activity in between: the
// commands of one line (a click gives three steps of its own).
struct Step {
    int line;  // 1-based line of the script
    std::vector<Command> commands;
};

struct Parsed {
    bool ok = true;
    std::vector<Step> steps;
    int error_line = 0;
    std::string error;  // "LINE: what is wrong" when !ok
};

// The largest script a run reads: 4 MiB, far beyond any hand-written or
// generated script (a click a line is about 15 bytes).
constexpr std::size_t kMaxScriptBytes = std::size_t(4) << 20;

Parsed parse(std::string_view text);

// `text` as a message shows it: bytes that a terminal would not show as
// themselves (NUL and other control bytes; with !keep_non_ascii also every
// byte outside ASCII, so that a stray byte-order mark is seen) as \xNN, and
// cut after `most` bytes with "...", so that one bad word can neither hide
// in nor flood standard error.
std::string shown_text(std::string_view text, std::size_t most, bool keep_non_ascii);

// The key a script names: "esc", "enter", "space", "tab", "backspace", "up",
// "down", "left", "right", "a".."z", "0".."9", "f1".."f12".
bool key_named(std::string_view name, Key& out);

}  // namespace platform::script
