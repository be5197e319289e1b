#include "platform/settings/settings.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/text/shown_text.h"

namespace platform {

namespace {

using enum Setting;
using enum ValueKind;
using enum BadVariable;

// The settings, in the order of the help, one row each as SettingRow says:
// setting, option, variable, value's kind and name, range, help, default,
// what a bad variable does.
// clang-format off
constexpr SettingRow kSettings[] = {
    {scale, "scale", "VOVOREV_SCALE", number, "N", 1, kLargestWindowScale, "window scale",
     "the largest that fits the desktop", warn},
    {fullscreen, "fullscreen", "VOVOREV_FULLSCREEN", none, nullptr, 0, 0,
     "start in fullscreen (Alt+Enter or F11 switches)", "a window", warn},
    {script, "script", "VOVOREV_SCRIPT", file, "FILE", 0, 0, "run headless under the input script FILE, no window",
     "unset, the window opens", refuse},
    {record, "record", "VOVOREV_RECORD", file, "FILE", 0, 0,
     "record the session as an input script in FILE, to replay with --script", "unset, nothing recorded", refuse},
    {play, "play", "VOVOREV_PLAY", file, "FILE", 0, 0, "play the recorded session FILE in the window, then carry on live",
     "unset, nothing played", refuse},
    {video, "video", "VOVOREV_VIDEO", file, "FILE", 0, 0, "with --script: write the run as an animated GIF in FILE",
     "unset, no video", refuse},
    {failures, "failures", "VOVOREV_FAILURES", folder, "DIR", 0, 0,
     "with --script: keep the screen seen at each failed check as DIR/line-K.png", "unset, no pictures", refuse},
    {trace, "trace", "VOVOREV_TRACE", file, "FILE", 0, 0, "write time stamps of start-up, input and frames to FILE",
     "unset, no trace", warn},
    {announce, "announce", "VOVOREV_ANNOUNCE", none, nullptr, 0, 0,
     "say each change of the screen in words, a line on standard output", "unset, nothing said", warn},
    {busy_poll, "busy-poll", "VOVOREV_BUSY_POLL", none, nullptr, 0, 0,
     "never sleep between polls (the latency reference)", "sleep while idle", warn},
    {key_alias, "key-alias", "VOVOREV_KEY_ALIAS", keys, "KEY=KEY", 0, 0,
     "a key the desktop leaves alone that stands for one it takes, such as ctrl+1=alt+f1 (several allowed, or "
     "joined by commas)", "none", warn},
};
// clang-format on
constexpr std::size_t kCount = std::size(kSettings);

constexpr bool rows_in_enum_order() {
    for (std::size_t i = 0; i < kCount; ++i)
        if (static_cast<std::size_t>(kSettings[i].setting) != i) return false;
    return true;
}
static_assert(rows_in_enum_order(), "kSettings[i] is the row of Setting i");

std::size_t index(Setting setting) { return static_cast<std::size_t>(setting); }

struct Given {
    std::array<std::optional<std::string>, kCount> from_command_line;
    std::array<bool, kCount> warned{};
};

Given& given() {
    static Given g;
    return g;
}

// A number longer than this many digits after its leading zeros is out of
// any range the table holds.
constexpr std::size_t kMostDigits = 9;

}  // namespace

std::span<const SettingRow> setting_table() { return kSettings; }

const SettingRow& setting_row(Setting setting) { return kSettings[index(setting)]; }

const SettingRow* find_option(std::string_view option) {
    for (const SettingRow& row : kSettings)
        if (option == row.option) return &row;
    return nullptr;
}

std::optional<int> number_value(const SettingRow& row, std::string_view value) {
    if (row.kind != number || value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const std::size_t first = value.find_first_not_of('0');
    const std::string_view digits = first == std::string_view::npos ? "0" : value.substr(first);
    if (digits.size() > kMostDigits) return std::nullopt;
    int n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    if (n < row.least || n > row.most) return std::nullopt;
    return n;
}

bool value_accepted(const SettingRow& row, std::string_view value) {
    switch (row.kind) {
        case none: return value == "0" || value == "1";
        case number: return number_value(row, value).has_value();
        case file:
        case folder:
        case keys: return !value.empty();
    }
    return false;
}

std::string expected_value(const SettingRow& row) {
    switch (row.kind) {
        case none: return "0 or 1";
        case number: return "a whole number from " + std::to_string(row.least) + " to " + std::to_string(row.most);
        case file: return "a file name";
        case folder: return "a folder name";
        case keys: return "key aliases";
    }
    return {};
}

std::string setting_help(const SettingRow& row) {
    std::string line = row.meaning;
    if (row.kind == number) line.append(", ").append(expected_value(row));
    return line;
}

void set_from_command_line(Setting setting, const std::string& value) {
    given().from_command_line[index(setting)] = value;
}

void forget_command_line() { given() = Given{}; }

std::string setting_text(Setting setting) {
    if (const auto& option = given().from_command_line[index(setting)]) return *option;
    const char* variable = std::getenv(setting_row(setting).variable);
    return variable != nullptr ? variable : "";
}

bool setting_given(Setting setting) { return !setting_text(setting).empty(); }

bool switch_on(Setting setting) {
    const std::string text = setting_text(setting);
    if (text.empty() || text == "0") return false;
    if (text == "1") return true;
    warn_bad_variable(setting, text, std::string("the default (") + setting_row(setting).fallback + ")");
    return false;
}

void warn_bad_variable(Setting setting, std::string_view value, const std::string& default_words) {
    bool& warned = given().warned[index(setting)];
    if (warned) return;
    warned = true;
    // A long value is cut, so that it cannot flood the terminal.
    constexpr std::size_t kShownValueBytes = 32;
    const SettingRow& row = setting_row(setting);
    std::fprintf(stderr, "vovorev: %s=\"%s\" is not %s; using %s\n", row.variable,
                 shown_text(value, kShownValueBytes, true).c_str(), expected_value(row).c_str(), default_words.c_str());
}

}  // namespace platform
