// The run's settings, one table: each row is one setting with its command-line
// option, its environment variable, the name and rule of its value, its
// default and its help. The command line, the environment, --help and the
// manual page's list (kept equal by a test) all come from this table; a
// setting is read here by its name in the table, and its reader never needs
// to know whether the option or the variable gave it (the option wins).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The largest window scale: the present's row tables are built up to it.
inline constexpr int kLargestWindowScale = 16;

enum class Setting { scale, fullscreen, script, record, play, video, failures, trace, announce, busy_poll, key_alias };

// What a setting's value is: none (a switch: the option alone, the variable
// 0 or 1), a whole number in a range, a file name, a folder name, or key
// aliases (KEY=KEY, read by the script library's rule).
enum class ValueKind { none, number, file, folder, keys };

// What a variable whose value cannot be used does to the run: `warn` says so
// on one line and the run goes on with the default; `refuse` ends the run
// before it starts with status 2, as the option does, because the run would
// lose what it was asked to read or to keep (a script, a recording, a video,
// the pictures of failed checks).
enum class BadVariable { warn, refuse };

struct SettingRow {
    Setting setting;
    const char* option;    // without the leading --
    const char* variable;  // VOVOREV_...
    ValueKind kind;
    const char* value_name;  // "N", "FILE", "DIR"; nullptr for a switch
    int least, most;         // a number's range (0, 0 otherwise)
    const char* meaning;     // the help's line (a number's range is added)
    const char* fallback;    // the default, in words
    BadVariable on_bad;
};

// Every setting, in the order of the help. Completions, the help and the
// checks of the manual page iterate this.
std::span<const SettingRow> setting_table();
const SettingRow& setting_row(Setting setting);
// The row of the option named exactly `option` (without --), or nullptr.
const SettingRow* find_option(std::string_view option);

// The value's rule: whether `value` is one the setting takes (the option's
// word, or the variable's non-empty text), and the rule in words ("a whole
// number from 1 to 16", "0 or 1", "a file name", "a folder name").
bool value_accepted(const SettingRow& row, std::string_view value);
std::string expected_value(const SettingRow& row);
// The setting's line of the help: its meaning, and a number's range from
// its rule, so that the help cannot differ from what is taken.
std::string setting_help(const SettingRow& row);
// A number's value, when accepted (leading zeros allowed: "007" is 7).
std::optional<int> number_value(const SettingRow& row, std::string_view value);

// The command line gives a setting (its value already accepted): it wins
// over the variable. forget_command_line() drops them all, and which
// variables were warned of (tests).
void set_from_command_line(Setting setting, const std::string& value);
void forget_command_line();

// The setting's text: the option's, else the variable's; "" when neither
// gives one (an empty variable is the same as none).
std::string setting_text(Setting setting);
bool setting_given(Setting setting);
// A switch: on with the option or the variable 1, off when unset or 0;
// any other value of the variable is warned of (once) and the default, off.
bool switch_on(Setting setting);
// Says once per setting, on one line, that the variable's `value` is not
// what the setting takes and that `default_words` is used instead.
void warn_bad_variable(Setting setting, std::string_view value, const std::string& default_words);

}  // namespace platform
