#include "platform/start/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/script/key_aliases.h"
#include "platform/settings/exit_status.h"
#include "platform/settings/settings.h"
#include "platform/text/shown_text.h"

#ifndef VOVOREV_VERSION
#define VOVOREV_VERSION "unknown"
#endif

namespace platform {

namespace {

// The two actions, after the settings in the help and in the list of names.
constexpr OptionSummary kActions[] = {
    {"help", false, nullptr, "show the help and exit"},
    {"version", false, nullptr, "show the name and version and exit"},
};

// An argument as a refusal quotes it: control bytes as \xNN, cut short, so
// that no argument can forge a line of its own.
std::string quoted(const std::string& text) {
    constexpr std::size_t kLongest = 40;
    return "'" + shown_text(text, kLongest, true) + "'";
}

CommandLine refuse(const std::string& problem) {
    CommandLine c;
    c.action = CommandLine::Action::refuse;
    c.problem = problem;
    return c;
}

// Every long option's name: the settings', then the two actions'.
std::vector<std::string> long_names() {
    std::vector<std::string> names;
    for (const OptionSummary& o : option_summaries()) names.emplace_back(o.name);
    return names;
}

// The option `given` names, as getopt_long reads it: the option of that
// name, else the only one it begins. "" with `problem` set when it names
// none or more than one.
std::string resolve_long_name(const std::string& given, std::string& problem) {
    std::vector<std::string> begun;
    for (const std::string& name : long_names()) {
        if (name == given) return name;
        if (!given.empty() && name.rfind(given, 0) == 0) begun.push_back(name);
    }
    if (begun.size() == 1) return begun[0];
    if (begun.empty()) {
        problem = "unknown option " + quoted("--" + given);
    } else {
        problem = "option " + quoted("--" + given) + " is ambiguous; possibilities:";
        for (const std::string& name : begun) problem += " '--" + name + "'";
    }
    return {};
}

// Each --key-alias adds to those before it.
std::string add_key_alias(CommandLine& result, const std::string& value) {
    std::vector<input::KeyAlias> unused;
    if (std::string problem; !script::parse_key_aliases(value, unused, problem))
        return "option '--key-alias': " + problem + ", not " + quoted(value);
    for (auto& [setting, given] : result.settings)
        if (setting == Setting::key_alias) return given += "," + value, std::string();
    result.settings.emplace_back(Setting::key_alias, value);
    return {};
}

// One long option at argv[i] (which may take the next word as its value):
// "" when it is sound, else the problem.
std::string take_long_option(int argc, const char* const* argv, int& i, CommandLine& result, bool& help,
                             bool& version) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    const bool has_value = eq != std::string::npos;
    std::string problem;
    const std::string name = resolve_long_name(arg.substr(2, has_value ? eq - 2 : std::string::npos), problem);
    if (name.empty()) return problem;
    const SettingRow* row = find_option(name);
    if (row == nullptr || row->kind == ValueKind::none) {
        if (has_value) return "option '--" + name + "' takes no argument";
        if (row != nullptr)
            result.settings.emplace_back(row->setting, "1");
        else
            (name == "help" ? help : version) = true;
        return {};
    }
    std::string value;
    if (has_value)
        value = arg.substr(eq + 1);
    else if (i + 1 < argc)
        value = argv[++i];
    if (value.empty()) return "option '--" + name + "' needs a value (" + row->value_name + ")";
    if (!value_accepted(*row, value))
        return "option '--" + name + "' takes " + expected_value(*row) + ", not " + quoted(value);
    if (row->setting == Setting::key_alias) return add_key_alias(result, value);
    result.settings.emplace_back(row->setting, value);
    return {};
}

}  // namespace

std::vector<OptionSummary> option_summaries() {
    // Each setting's line of the help, kept for the pointers handed out.
    static const std::vector<std::string> helps = [] {
        std::vector<std::string> lines;
        for (const SettingRow& row : setting_table()) lines.push_back(setting_help(row));
        return lines;
    }();
    std::vector<OptionSummary> list;
    for (std::size_t i = 0; i < setting_table().size(); ++i) {
        const SettingRow& row = setting_table()[i];
        list.push_back({row.option, row.kind != ValueKind::none, row.value_name, helps[i].c_str()});
    }
    list.insert(list.end(), std::begin(kActions), std::end(kActions));
    return list;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine result;
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            if (i + 1 < argc) return refuse("unexpected argument " + quoted(argv[i + 1]) + " (the program takes none)");
            break;
        }
        if (arg == "-h") {
            help = true;
        } else if (arg.rfind("--", 0) == 0) {
            if (std::string problem = take_long_option(argc, argv, i, result, help, version); !problem.empty())
                return refuse(problem);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return refuse("unknown option " + quoted(arg));
        } else {
            return refuse("unexpected argument " + quoted(arg) + " (the program takes none)");
        }
    }
    if (help)
        result.action = CommandLine::Action::help;
    else if (version)
        result.action = CommandLine::Action::version;
    return result;
}

std::string usage_text() {
    std::string text =
        "Usage: vovorev [OPTION]...\n"
        "Vovorev 1 - TALVERNIQUADORE: a desktop-style window of 640 x 480 pixels in 16 colours.\n"
        "\n"
        "Options (each wins over its environment variable):\n";
    for (const SettingRow& row : setting_table()) {
        const bool takes_value = row.kind != ValueKind::none;
        std::string left = std::string("  --") + row.option + (takes_value ? std::string("=") + row.value_name : "");
        left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
        text += left + setting_help(row) + "\n";
        text += std::string(20, ' ') + row.variable + "=" + (takes_value ? row.value_name : "1") +
                "; default: " + row.fallback + "\n";
    }
    text +=
        "  -h, --help        show this help and exit\n"
        "      --version     show the name and version and exit\n"
        "\n"
        "In the window: Alt+F1 opens the system menu, Alt+F4 ends the program,\n"
        "Alt+Enter or F11 switches fullscreen, Print Screen saves the screen as a PNG\n"
        "in the current folder.\n"
        "\n"
        "Options may be abbreviated to any beginning that names one option only\n"
        "(--sca=2).\n"
        "\n"
        "Exit status: 0 when the program ends (SIGTERM, SIGINT and SIGHUP too), 1\n"
        "when no display could be opened or the display was lost, 2 for a bad\n"
        "command line, a script that cannot be used or files of a run that clash,\n"
        "3 when a script's expectation failed, its run was cut short or a file it\n"
        "writes could not be written, 4 when this help or the version could not\n"
        "be written.\n";
    return text;
}

std::string version_text() { return std::string("vovorev ") + VOVOREV_VERSION + "\n"; }

std::string usage_hint() { return "Try 'vovorev --help' for more information.\n"; }

namespace {

// Standard output that cannot take the text (a full disk, /dev/full, a
// closed pipe) is said on standard error, with its own status.
int print_or_say_why(const std::string& text, const char* what) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (written) return 0;
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "vovorev: cannot write %s: %s\n", what, std::strerror(error));
    return code(ExitStatus::write_failed);
}

}  // namespace

int take_command_line(int argc, const char* const* argv) {
    const CommandLine c = parse_command_line(argc, argv);
    switch (c.action) {
        case CommandLine::Action::help: return print_or_say_why(usage_text(), "the help");
        case CommandLine::Action::version: return print_or_say_why(version_text(), "the version");
        case CommandLine::Action::refuse:
            std::fprintf(stderr, "vovorev: %s\n%s", c.problem.c_str(), usage_hint().c_str());
            return code(ExitStatus::refused);
        case CommandLine::Action::run: break;
    }
    for (const auto& [setting, value] : c.settings) set_from_command_line(setting, value);
    return -1;
}

}  // namespace platform
