// Reads the text of an input script into steps. Every mistake is reported
// with its line before the program starts, so a run never stops half-way
// over a typing error.
#include "platform/hosts/headless/script.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/screen/framebuffer.h"

namespace platform::script {

namespace {

constexpr int kMaxScan = 255;
constexpr int kMaxColour = 15;

// A mistake found on one line; the line number is added by the caller.
struct Mistake {
    std::string what;
};

using Words = std::vector<std::string_view>;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

Words split_words(std::string_view text) {
    Words words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Words in messages are cut after this many bytes.
constexpr std::size_t kMaxShown = 32;

std::string shown(std::string_view word) { return shown_text(word, kMaxShown, false); }

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about the
// inserting operator+ of a literal and a temporary string.
std::string quoted(std::string_view word) {
    std::string out = "'";
    out += shown(word);
    out += '\'';
    return out;
}

bool all_digits(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

// A number is decimal digits only. A minus sign followed by digits is
// still read, so that "-3" is reported as out of range rather than as
// something that is not a number; "-0" is refused for its sign.
std::optional<Mistake> read_number(std::string_view word, const char* role, int low, int high, int& out) {
    const bool negative = !word.empty() && word[0] == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    if (!all_digits(digits)) return Mistake{std::string(role) + " " + quoted(word) + " is not a number"};
    if (negative && digits.find_first_not_of('0') == std::string_view::npos)
        return Mistake{std::string(role) + " " + quoted(word) + " has a sign (a number is digits only)"};
    long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return Mistake{std::string(role) + " " + shown(word) + " is out of range (" + std::to_string(low) +
                       " to " + std::to_string(high) + ")"};
    out = static_cast<int>(value);
    return std::nullopt;
}

std::optional<Mistake> read_point(const Words& w, Command& c) {
    if (auto m = read_number(w[1], "X", 0, kScreenWidth - 1, c.x)) return m;
    return read_number(w[2], "Y", 0, kScreenHeight - 1, c.y);
}

// The names of the keys that are not a single letter or digit.
struct KeyName {
    std::string_view name;
    Key key;
};
constexpr KeyName kKeyNames[] = {
    {"esc", Key::esc},   {"enter", Key::enter}, {"space", Key::space}, {"tab", Key::tab},
    {"backspace", Key::backspace}, {"up", Key::up}, {"down", Key::down}, {"left", Key::left},
    {"right", Key::right},
};

}  // namespace

std::string shown_text(std::string_view text, std::size_t most, bool keep_non_ascii) {
    std::string out;
    const std::size_t n = std::min(text.size(), most);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x20 && c < 0x7F) || (keep_non_ascii && c >= 0x80)) {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > n) out += "...";
    return out;
}

bool key_named(std::string_view name, Key& out) {
    for (const KeyName& n : kKeyNames)
        if (n.name == name) return out = n.key, true;
    // Lower-case letters and digits name themselves.
    if (name.size() == 1 && !(name[0] >= 'A' && name[0] <= 'Z')) return key_for_char(name[0], out);
    // f1 .. f12
    if (name.size() >= 2 && name[0] == 'f' && all_digits(name.substr(1)) && name[1] != '0') {
        int n = 0;
        std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (n >= 1 && n <= 12) return out = function_key(n), true;
    }
    return false;
}

namespace {

struct Prefix {
    std::string_view text;
    unsigned mods;
};
constexpr Prefix kPrefixes[] = {{"shift+", kShift}, {"ctrl+", kCtrl}, {"alt+", kAlt}};

std::optional<Mistake> read_key(std::string_view word, Command& c) {
    // A bare number is a scan code with character code 0.
    if (all_digits(word)) {
        int scan = 0;
        if (auto m = read_number(word, "scan code", 0, kMaxScan, scan)) return m;
        c.key = {static_cast<std::uint8_t>(scan), 0};
        return std::nullopt;
    }
    unsigned mods = kNone;
    std::string_view name = word;
    for (const Prefix& p : kPrefixes) {
        if (name.substr(0, p.text.size()) == p.text) {
            mods = p.mods;
            name.remove_prefix(p.text.size());
            break;
        }
    }
    for (const Prefix& p : kPrefixes)
        if (mods != kNone && name.substr(0, p.text.size()) == p.text)
            return Mistake{"key " + quoted(word) + " has more than one of shift+, ctrl+, alt+"};
    Key key{};
    if (!key_named(name, key)) return Mistake{"unknown key " + quoted(word)};
    c.key_stores_nothing = !bios_keystroke(key, mods, c.key);
    return std::nullopt;
}

struct Syntax {
    std::string_view name;
    std::size_t arguments;
    const char* usage;
};
constexpr Syntax kCommands[] = {
    {"move", 2, "move X Y"}, {"down", 0, "down"},         {"up", 0, "up"},
    {"click", 2, "click X Y"}, {"key", 1, "key K"},       {"snap", 1, "snap FILE"},
    {"expect", 3, "expect X Y C"},
};

// One command of a line into the steps it makes (a click makes three).
std::optional<Mistake> read_command(const Words& w, int line, std::vector<Step>& steps, bool shares_line) {
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kCommands)
        if (s.name == w[0]) syntax = &s;
    if (syntax == nullptr) return Mistake{"unknown command " + quoted(w[0])};
    if (w.size() - 1 != syntax->arguments) return Mistake{std::string("expected '") + syntax->usage + "'"};

    Command c{};
    if (syntax->name == "move" || syntax->name == "click") {
        c.action = Action::move;
        if (auto m = read_point(w, c)) return m;
    } else if (syntax->name == "down") {
        c.action = Action::button_down;
    } else if (syntax->name == "up") {
        c.action = Action::button_up;
    } else if (syntax->name == "key") {
        c.action = Action::key;
        if (auto m = read_key(w[1], c)) return m;
    } else if (syntax->name == "snap") {
        c.action = Action::snap;
        // A file name ends at a NUL byte for the system: refused rather
        // than written under a shorter name.
        if (w[1].find('\0') != std::string_view::npos) return Mistake{"file name " + quoted(w[1]) + " has a NUL byte"};
        c.file = std::string(w[1]);
    } else {
        c.action = Action::expect;
        if (auto m = read_point(w, c)) return m;
        if (auto m = read_number(w[3], "colour", 0, kMaxColour, c.colour)) return m;
    }

    if (syntax->name == "click") {
        // Three steps, with the program running between them; that cannot
        // be applied together with anything else.
        if (shares_line) return Mistake{"click is three steps and cannot share a line with other commands"};
        Command down{};
        down.action = Action::button_down;
        Command up{};
        up.action = Action::button_up;
        steps.push_back({line, {c}});
        steps.push_back({line, {down}});
        steps.push_back({line, {up}});
        return std::nullopt;
    }
    if (steps.empty() || steps.back().line != line) steps.push_back({line, {}});
    steps.back().commands.push_back(c);
    return std::nullopt;
}

std::optional<Mistake> read_line(std::string_view text, int line, std::vector<Step>& steps) {
    text = text.substr(0, text.find('#'));
    std::vector<Words> commands;
    while (true) {
        const std::size_t semicolon = text.find(';');
        Words w = split_words(text.substr(0, semicolon));
        if (!w.empty()) commands.push_back(std::move(w));
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    for (const Words& w : commands)
        if (auto m = read_command(w, line, steps, commands.size() > 1)) return m;
    return std::nullopt;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

Parsed parse(std::string_view text) {
    Parsed result;
    // A UTF-8 byte-order mark, as some editors write, is not part of line 1.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    int line = 0;
    while (!text.empty()) {
        ++line;
        // A line ends at LF, CR LF or a lone CR.
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view this_line = text.substr(0, end);
        std::size_t skip = text.size();
        if (end != std::string_view::npos)
            skip = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        text.remove_prefix(skip);
        if (auto m = read_line(this_line, line, result.steps)) {
            result.ok = false;
            result.steps.clear();
            result.error_line = line;
            result.error = std::to_string(line) + ": " + m->what;
            return result;
        }
    }
    return result;
}

}  // namespace platform::script
