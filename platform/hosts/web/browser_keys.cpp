#include "platform/hosts/web/browser_keys.h"

#include <cstring>
#include <string_view>

namespace platform {

namespace {

struct NamedKey {
    std::string_view browser;  // KeyboardEvent.key
    Key key;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"Escape", Key::esc},       {"Esc", Key::esc},       {"Enter", Key::enter},      {" ", Key::space},
    {"Spacebar", Key::space},   {"Tab", Key::tab},       {"Backspace", Key::backspace},
    {"ArrowUp", Key::up},       {"Up", Key::up},         {"ArrowDown", Key::down},   {"Down", Key::down},
    {"ArrowLeft", Key::left},   {"Left", Key::left},     {"ArrowRight", Key::right}, {"Right", Key::right},
    {"F1", Key::f1},   {"F2", Key::f2},   {"F3", Key::f3},   {"F4", Key::f4},   {"F5", Key::f5},   {"F6", Key::f6},
    {"F7", Key::f7},   {"F8", Key::f8},   {"F9", Key::f9},   {"F10", Key::f10}, {"F11", Key::f11}, {"F12", Key::f12},
};
// clang-format on

// The punctuation keys' places (KeyboardEvent.code); letters and digits are
// "KeyA" and "Digit1".
struct PlacedKey {
    std::string_view code;
    Key key;
};

// clang-format off
constexpr PlacedKey kPlacedKeys[] = {
    {"Backquote", Key::grave},       {"Minus", Key::minus},           {"Equal", Key::equals},
    {"BracketLeft", Key::left_bracket}, {"BracketRight", Key::right_bracket}, {"Backslash", Key::backslash},
    {"Semicolon", Key::semicolon},   {"Quote", Key::apostrophe},      {"Comma", Key::comma},
    {"Period", Key::period},         {"Slash", Key::slash},
};
// clang-format on

constexpr const char* kBrowserKeys[] = {"F5", "F11", "F12", "Tab"};

// The key at a place named "KeyA", "Digit1" or "Comma".
std::optional<Key> key_at(std::string_view code) {
    Key key{};
    for (std::string_view prefix : {"Key", "Digit"}) {
        if (code.size() == prefix.size() + 1 && code.substr(0, prefix.size()) == prefix) {
            const char c = code.back();
            const bool fits = prefix == "Key" ? (c >= 'A' && c <= 'Z') : (c >= '0' && c <= '9');
            if (fits && key_for_char(c, key)) return key;
        }
    }
    for (const PlacedKey& p : kPlacedKeys)
        if (p.code == code) return p.key;
    return std::nullopt;
}

}  // namespace

bool browser_key(const BrowserKeyEvent& e, Key& key, unsigned& mods) {
    KeyPress press;
    const std::string_view typed = e.key;
    for (const NamedKey& n : kNamedKeys)
        if (n.browser == typed) press.named = n.key;
    // One ASCII character; anything longer is a name ("Dead", "Home") or a
    // character that is not ASCII, which count by their place.
    if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) < 0x80) press.character = typed[0];
    press.typed = true;
    press.us_place = key_at(e.code);
    press.shift = e.shift;
    press.ctrl = e.ctrl;
    press.alt = e.alt;
    return program_key(press, key, mods);
}

bool browser_keeps(const BrowserKeyEvent& e) {
    if (e.meta || (e.ctrl && !e.alt)) return true;  // the browser's shortcuts
    for (const char* key : kBrowserKeys)
        if (std::strcmp(e.key, key) == 0 && !e.alt) return true;
    return false;
}

}  // namespace platform
