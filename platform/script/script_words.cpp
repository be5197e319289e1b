#include "platform/script/script_words.h"

#include <algorithm>
#include <charconv>

#include "platform/screen/framebuffer.h"
#include "platform/screen/screen_hash.h"

namespace platform::script {

namespace {

// The names of the keys that are not a single letter or digit.
struct KeyName {
    std::string_view name;
    Key key;
};
// clang-format off
constexpr KeyName kKeyNames[] = {
    {"esc", Key::esc},   {"enter", Key::enter},         {"space", Key::space},
    {"tab", Key::tab},   {"backspace", Key::backspace}, {"up", Key::up},
    {"down", Key::down}, {"left", Key::left},           {"right", Key::right},
};
// clang-format on
constexpr int kFunctionKeys = 12;

bool all_digits(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

// The name of `key`, or "" when the script has none (the punctuation keys).
std::string name_of(Key key) {
    for (const KeyName& n : kKeyNames)
        if (n.key == key) return std::string(n.name);
    if (is_letter(key))
        return std::string(1, static_cast<char>('a' + (static_cast<int>(key) - static_cast<int>(Key::a))));
    if (key >= Key::digit_1 && key <= Key::digit_0) {
        const int n = static_cast<int>(key) - static_cast<int>(Key::digit_1);
        return std::string(1, n == 9 ? '0' : static_cast<char>('1' + n));
    }
    if (key >= Key::f1 && key <= function_key(kFunctionKeys)) {
        return "f" + std::to_string(static_cast<int>(key) - static_cast<int>(Key::f1) + 1);
    }
    return {};
}

// With several modifiers held the BIOS goes by Alt, then Ctrl, then Shift
// (keys.h): the one that decides is the one written.
std::string_view prefix_of(unsigned mods) {
    for (const ModifierWord& m : kModifierWords)
        if (mods & m.mods) return m.prefix;
    return {};
}

std::string key_words(const input::Event& e) {
    const std::string name = name_of(e.key);
    const std::string_view prefix = prefix_of(e.mods);
    // A digit's name alone is a word of digits, which the script reads as a
    // scan code (`key 1` is Esc's): a plain digit goes as its scan code.
    if (!name.empty() && !(prefix.empty() && all_digits(name))) {
        std::string words = "key ";
        words += prefix;
        return words + name;
    }
    // No name: the scan code of the keystroke it makes. The program reads
    // only scan codes; the character code the script cannot give is 0.
    Keystroke k{};
    if (!bios_keystroke(e.key, e.mods, k)) return {};
    return "key " + std::to_string(k.scan);
}

}  // namespace

bool key_named(std::string_view name, Key& out) {
    for (const KeyName& n : kKeyNames)
        if (n.name == name) return out = n.key, true;
    // Lower-case letters and digits name themselves.
    if (name.size() == 1 && !(name[0] >= 'A' && name[0] <= 'Z')) return key_for_char(name[0], out);
    // f1 .. f12
    if (name.size() >= 2 && name[0] == 'f' && all_digits(name.substr(1)) && name[1] != '0') {
        int n = 0;
        std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (n >= 1 && n <= kFunctionKeys) return out = function_key(n), true;
    }
    return false;
}

std::string event_words(const input::Event& e) {
    switch (e.kind) {
        case input::Kind::key: return key_words(e);
        case input::Kind::scan_code: return "key " + std::to_string(e.scan);
        case input::Kind::pointer:
            // The driver takes no place off the screen (it clamps as here).
            return "move " + std::to_string(std::clamp<int>(e.x, 0, kScreenWidth - 1)) + " " +
                   std::to_string(std::clamp<int>(e.y, 0, kScreenHeight - 1));
        case input::Kind::button:
            // The program asks the driver for the left button only.
            if (e.button != 0) return {};
            return e.down ? "down" : "up";
    }
    return {};
}

std::string step_line(long long wait_ms, std::uint64_t screen, long long after, std::string_view commands) {
    std::string line = "wait " + std::to_string(wait_ms) + "; screen " + hash_text(screen) + "; ";
    line += "after " + std::to_string(after) + "; ";
    line += commands;
    return line + "\n";
}

}  // namespace platform::script
