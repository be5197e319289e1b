// Reads the text of an input script into steps. Every mistake is reported
// with its line before the program starts, so a run never stops half-way
// over a typing error.
#include "platform/script/script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/describe/announcer.h"
#include "platform/present/png_file.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/screen_hash.h"
#include "platform/seam/host.h"
#include "platform/system/system.h"
#include "platform/text/shown_text.h"

namespace platform::script {

namespace {

constexpr int kMaxScan = 255;
constexpr int kMaxColour = 15;

// A mistake found on one line, or "" (the line number is added by the
// caller).
using Mistake = std::string;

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

std::string quoted(std::string_view word) { return "'" + shown(word) + "'"; }

bool all_digits(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

// A number is decimal digits only. A minus sign followed by digits is
// still read, so that "-3" is reported as out of range rather than as
// something that is not a number; "-0" is refused for its sign.
Mistake read_wide(std::string_view word, const char* role, long long low, long long high, long long& out) {
    const bool negative = !word.empty() && word[0] == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    if (!all_digits(digits)) return std::string(role) + " " + quoted(word) + " is not a number";
    if (negative && digits.find_first_not_of('0') == std::string_view::npos)
        return std::string(role) + " " + quoted(word) + " has a sign (a number is digits only)";
    long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return std::string(role) + " " + shown(word) + " is out of range (" + std::to_string(low) + " to " +
               std::to_string(high) + ")";
    out = value;
    return {};
}

Mistake read_number(std::string_view word, const char* role, int low, int high, int& out) {
    long long value = 0;
    if (Mistake m = read_wide(word, role, low, high, value); !m.empty()) return m;
    out = static_cast<int>(value);
    return {};
}

// X and Y from the first two arguments.
Mistake read_point(const Words& w, int& x, int& y) {
    if (Mistake m = read_number(w[1], "X", 0, kScreenWidth - 1, x); !m.empty()) return m;
    return read_number(w[2], "Y", 0, kScreenHeight - 1, y);
}

}  // namespace

void Run::quit() { end_program(0); }

namespace {

Mistake read_key_word(std::string_view word, input::Event& out) {
    // A bare number is a scan code with character code 0.
    if (all_digits(word)) {
        int scan = 0;
        if (Mistake m = read_number(word, "scan code", 0, kMaxScan, scan); !m.empty()) return m;
        out = input::Event::scan_code_of(static_cast<std::uint8_t>(scan));
        return {};
    }
    unsigned mods = kNone;
    std::string_view name = word;
    for (const ModifierWord& m : kModifierWords) {
        if (name.substr(0, m.prefix.size()) == m.prefix) {
            mods = m.mods;
            name.remove_prefix(m.prefix.size());
            break;
        }
    }
    for (const ModifierWord& m : kModifierWords)
        if (mods != kNone && name.substr(0, m.prefix.size()) == m.prefix)
            return "key " + quoted(word) + " has more than one of shift+, ctrl+, alt+";
    Key key{};
    if (!key_named(name, key)) return "unknown key " + quoted(word);
    out = input::Event::key_down(key, mods);
    return {};
}

// ---- the commands: how each is read and applied ----

Mistake read_move(const Words& w, Command& c) {
    int x = 0, y = 0;
    if (Mistake m = read_point(w, x, y); !m.empty()) return m;
    c.event = input::Event::pointer_at(x, y);
    return {};
}

Mistake read_down(const Words&, Command& c) {
    c.event = input::Event::button_change(0, true);
    return {};
}

Mistake read_up(const Words&, Command& c) {
    c.event = input::Event::button_change(0, false);
    return {};
}

Mistake read_key(const Words& w, Command& c) { return read_key_word(w[1], c.event); }

Mistake read_snap(const Words& w, Command& c) {
    // A file name ends at a NUL byte for the system: refused rather than
    // written under a shorter name.
    if (w[1].find('\0') != std::string_view::npos) return "file name " + quoted(w[1]) + " has a NUL byte";
    c.file = std::string(w[1]);
    return {};
}

Mistake read_expect(const Words& w, Command& c) {
    int x = 0, y = 0, colour = 0;
    if (Mistake m = read_point(w, x, y); !m.empty()) return m;
    if (Mistake m = read_number(w[3], "colour", 0, kMaxColour, colour); !m.empty()) return m;
    c.x = static_cast<std::int16_t>(x);
    c.y = static_cast<std::int16_t>(y);
    c.colour = static_cast<std::uint8_t>(colour);
    return {};
}

Mistake read_screen(const Words& w, Command& c) {
    if (!read_hash_text(w[1], c.number)) return "screen hash " + quoted(w[1]) + " is not 16 hexadecimal digits";
    return {};
}

// The longest `wait` (24 days) and the largest `after`, as the format
// gives them (a replay that counts to the largest takes minutes).
constexpr long long kMaxWait = 2147483647;
constexpr long long kMaxPlaces = 2147483647;

Mistake read_wait(const Words& w, Command& c) {
    long long ms = 0;
    if (Mistake m = read_wide(w[1], "MS", 0, kMaxWait, ms); !m.empty()) return m;
    c.number = static_cast<std::uint64_t>(ms);
    return {};
}

Mistake read_after(const Words& w, Command& c) {
    long long n = 0;
    if (Mistake m = read_wide(w[1], "N", 1, kMaxPlaces, n); !m.empty()) return m;
    c.number = static_cast<std::uint64_t>(n);
    return {};
}

Mistake read_nothing(const Words&, Command&) { return {}; }

// The words are views into the line, so the text between the quotes keeps
// its own spacing.
Mistake read_said(const Words& w, Command& c) {
    if (w.size() < 2) return "expected 'said \"TEXT\"'";
    const char* begin = w[1].data();
    const std::string_view text(begin, static_cast<std::size_t>(w.back().data() + w.back().size() - begin));
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return "the text of said goes in double quotes";
    c.text = std::string(text.substr(1, text.size() - 2));
    return {};
}

// A full keyboard buffer drops a key, as the BIOS does; a combination the
// BIOS stores nothing for is no input.
void apply_input(const Command& c, int, Run&) { input::deliver(c.event); }

void apply_snap(const Command& c, int line, Run& run) {
    if (!run.writes_files()) return;
    std::string why;
    if (!write_screen_png(c.file, why))
        run.fail(line, "cannot write " + shown_text(c.file, kShownPathBytes, true) + ": " + why);
}

void apply_expect(const Command& c, int line, Run& run) {
    const int actual = screen().at(c.x, c.y);
    if (actual == c.colour) return;
    run.mismatch(line, "pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") is " + std::to_string(actual) +
                           ", expected " + std::to_string(c.colour));
}

void apply_screen(const Command& c, int line, Run& run) {
    const std::uint64_t actual = screen_hash();
    if (actual == c.number) return;
    run.mismatch(line, "screen is " + hash_text(actual) + ", expected " + hash_text(c.number));
}

// `wait` and `after` say when, not what: the reader puts them on the step.
void apply_nothing(const Command&, int, Run&) {}

void apply_quit(const Command&, int, Run& run) { run.quit(); }

// The words said last for a change of the screen (platform/describe/).
void apply_said(const Command& c, int line, Run& run) {
    const std::string& said = describe::last_said();
    if (said == c.text) return;
    constexpr std::size_t kLongestShown = 200;
    std::string what = said.empty() ? std::string("nothing was said yet") : "said \"" + said + "\"";
    what.append(", expected \"").append(shown_text(c.text, kLongestShown, false)).append("\"");
    run.fail(line, what);
}

// The click is read as a move; the reader makes its press and release
// steps from the down and up rows.
constexpr CommandKind kCommands[] = {
    {"move", 2, "move X Y", read_move, apply_input, true},
    {"down", 0, "down", read_down, apply_input, true},
    {"up", 0, "up", read_up, apply_input, true},
    {"click", 2, "click X Y", read_move, apply_input, true},
    {"key", 1, "key K", read_key, apply_input, true},
    {"snap", 1, "snap FILE", read_snap, apply_snap, false},
    {"expect", 3, "expect X Y C", read_expect, apply_expect, false},
    {"screen", 1, "screen HASH", read_screen, apply_screen, false},
    {"wait", 1, "wait MS", read_wait, apply_nothing, false},
    {"after", 1, "after N", read_after, apply_nothing, false},
    {"quit", 0, "quit", read_nothing, apply_quit, true},
    {"said", kTextArgument, "said \"TEXT\"", read_said, apply_said, false},
};

// The row of the command `name`, nullptr for none. Also the reader's own
// rows below, taken by name at compile time: a name that is no row's fails
// to compile.
constexpr const CommandKind* kind_named(std::string_view name) {
    for (const CommandKind& k : kCommands)
        if (k.name == name) return &k;
    return nullptr;
}
constexpr const CommandKind& kMove = *kind_named("move");
constexpr const CommandKind& kDown = *kind_named("down");
constexpr const CommandKind& kUp = *kind_named("up");
constexpr const CommandKind& kClick = *kind_named("click");
constexpr const CommandKind& kWait = *kind_named("wait");
constexpr const CommandKind& kAfter = *kind_named("after");

// `wait` and `after` are the step's own, once a line.
Mistake note_timing(const Command& c, Step& step) {
    if (c.kind == &kAfter) {
        if (step.after != 0) return "a line has at most one 'after'";
        step.after = c.number;
    } else if (c.kind == &kWait) {
        if (step.wait_ms >= 0) return "a line has at most one 'wait'";
        step.wait_ms = static_cast<std::int64_t>(c.number);
    }
    return {};
}

Command made_of(const CommandKind& kind) {
    Command c{};
    c.kind = &kind;
    Words none;
    kind.read(none, c);
    return c;
}

// One command of a line into the steps it makes (a click makes three).
Mistake read_command(const Words& w, int line, std::vector<Step>& steps, bool shares_line) {
    const CommandKind* kind = kind_named(w[0]);
    if (kind == nullptr) return "unknown command " + quoted(w[0]);
    if (kind->arguments == kTextArgument ? w.size() < 2 : w.size() - 1 != kind->arguments)
        return "expected '" + std::string(kind->usage) + "'";
    Command c{};
    c.kind = kind;
    if (Mistake m = kind->read(w, c); !m.empty()) return m;

    if (kind == &kClick) {
        // Three steps, with the program running between them; that cannot
        // be applied together with anything else.
        if (shares_line) return "click is three steps and cannot share a line with other commands";
        c.kind = &kMove;
        steps.push_back({line, {c}});
        steps.push_back({line, {made_of(kDown)}});
        steps.push_back({line, {made_of(kUp)}});
        return {};
    }
    if (steps.empty() || steps.back().line != line) steps.push_back({line, {}});
    if (Mistake m = note_timing(c, steps.back()); !m.empty()) return m;
    steps.back().commands.push_back(std::move(c));
    return {};
}

Mistake read_line(std::string_view text, int line, std::vector<Step>& steps) {
    text = text.substr(0, text.find('#'));
    // Counted before anything is made of them: a line's steps are held
    // while it is applied.
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), ';')) >= kMaxLineCommands)
        return "a line has at most " + std::to_string(kMaxLineCommands) + " commands";
    std::vector<Words> commands;
    while (true) {
        const std::size_t semicolon = text.find(';');
        Words w = split_words(text.substr(0, semicolon));
        if (!w.empty()) commands.push_back(std::move(w));
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    for (const Words& w : commands)
        if (Mistake m = read_command(w, line, steps, commands.size() > 1); !m.empty()) return m;
    return {};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

const CommandKind* command_named(std::string_view name) { return kind_named(name); }

Reader::Reader(std::string_view text) : rest_(text) {
    // A UTF-8 byte-order mark, as some editors write, is not part of line 1.
    if (rest_.substr(0, kByteOrderMark.size()) == kByteOrderMark) rest_.remove_prefix(kByteOrderMark.size());
}

bool Reader::next(std::vector<Step>& steps) {
    steps.clear();
    while (steps.empty() && !rest_.empty() && !failed()) {
        ++line_;
        // A line ends at LF, CR LF or a lone CR.
        const std::size_t end = rest_.find_first_of("\r\n");
        const std::string_view this_line = rest_.substr(0, end);
        std::size_t skip = rest_.size();
        if (end != std::string_view::npos)
            skip = end + (rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n' ? 2 : 1);
        rest_.remove_prefix(skip);
        if (Mistake m = read_line(this_line, line_, steps); !m.empty()) {
            steps.clear();
            error_line_ = line_;
            error_ = std::to_string(line_) + ": " + m;
        }
    }
    return !steps.empty();
}

Parsed parse(std::string_view text) {
    Parsed result;
    Reader reader(text);
    std::vector<Step> line_steps;
    while (reader.next(line_steps))
        for (Step& step : line_steps) result.steps.push_back(std::move(step));
    if (reader.failed()) {
        result.ok = false;
        result.steps.clear();
        result.error_line = reader.error_line();
        result.error = reader.error();
    }
    return result;
}

bool read_file(const std::string& path, std::string& text, std::string& error) {
    const std::string shown_path = shown_text(path, kShownPathBytes, true);
    text.clear();
    std::FILE* f = os::open_for_reading(path);
    if (f == nullptr) {
        error = "0: cannot read " + shown_path + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t got = 0;
    while (text.size() <= kMaxScriptBytes &&
           (got = std::fread(buffer, 1, std::min(sizeof buffer, kMaxScriptBytes + 1 - text.size()), f)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    const int read_error = errno;
    std::fclose(f);
    if (failed) {
        error = "0: cannot read " + shown_path + ": " + std::strerror(read_error);
        return false;
    }
    if (text.size() > kMaxScriptBytes) {
        error =
            "0: " + shown_path + " is larger than a script may be (" + std::to_string(kMaxScriptBytes >> 20) + " MiB)";
        return false;
    }
    return true;
}

// Reads every line and keeps nothing: a run reads them again as it goes.
std::string mistake_in(std::string_view text) {
    Reader check(text);
    std::vector<Step> line_steps;
    while (check.next(line_steps)) {
    }
    return check.error();
}

}  // namespace platform::script
