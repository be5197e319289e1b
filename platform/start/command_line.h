// The program's command line, in the GNU style: --opt=value or --opt value,
// a long option abbreviated to any beginning that names it alone, -- ends
// the options. Each option stands for one of the run's settings
// (platform/settings/settings.h) and wins over its environment variable.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/settings/settings.h"

namespace platform {

struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    // For run: the settings given, each with its accepted value.
    std::vector<std::pair<Setting, std::string>> settings;
    // For refuse: one line naming what is wrong (without a newline).
    std::string problem;
};

// Reads argv[1..argc-1]. Nothing is applied: the caller hands the settings
// on (set_from_command_line) or prints what the action asks for.
CommandLine parse_command_line(int argc, const char* const* argv);

// One long option as the help lists it: its name without the leading --,
// whether it takes a value and the value's name in the help (FILE, N;
// nullptr for a switch), and what it does. The shell completions are made
// from this list (packaging/completions), so they offer what the parser
// takes.
struct OptionSummary {
    const char* name;
    bool takes_value;
    const char* value_name;
    const char* help;
};

// Every long option, in the order of the help: the settings', then --help
// and --version.
std::vector<OptionSummary> option_summaries();

// The text of --help, of --version, and the hint after a refusal; each ends
// with a newline.
std::string usage_text();
std::string version_text();
std::string usage_hint();

// The whole command-line step of a run: parses, and either hands the settings
// on and returns -1 (the program runs), or prints help, version or the
// refusal and returns the exit status (ExitStatus: ended, refused, or
// write_failed when standard output cannot take the text).
int take_command_line(int argc, const char* const* argv);

// The files a run writes as it goes, checked before the program starts
// (no output is the script or another output, by file identity; the
// recording and the video are regular files or nothing yet), and the
// recording begun. Returns -1 when the run may start, else the exit status
// (ExitStatus::refused) after saying on one line what cannot be done: two files that are one,
// a recording that cannot be written, a video without a script.
int open_run_files();

}  // namespace platform
