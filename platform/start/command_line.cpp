#include "platform/start/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/seam/run_settings.h"

#ifndef VOVOREV_VERSION
#define VOVOREV_VERSION "unknown"
#endif

namespace platform {

namespace {

struct Option {
    const char* name;      // without the leading --
    const char* variable;  // the setting it gives
    const char* value;     // the value's name in the help; nullptr: a switch
    const char* meaning;
    const char* fallback;  // the default, in words
};

// The options, in the order of the help.
constexpr Option kOptions[] = {
    {"scale", "VOVOREV_SCALE", "N", "window scale, a whole number from 1 to 16",
     "the largest that fits the desktop"},
    {"fullscreen", "VOVOREV_FULLSCREEN", nullptr, "start in fullscreen (Alt+Enter or F11 switches)", "a window"},
    {"script", "VOVOREV_SCRIPT", "FILE", "run headless under the input script FILE, no window",
     "unset, the window opens"},
    {"record", "VOVOREV_RECORD", "FILE", "record the session as an input script in FILE, to replay with --script",
     "unset, nothing recorded"},
    {"video", "VOVOREV_VIDEO", "FILE", "with --script: write the run as an animated GIF in FILE",
     "unset, no video"},
    {"trace", "VOVOREV_TRACE", "FILE", "write time stamps of start-up, input and frames to FILE",
     "unset, no trace"},
    {"busy-poll", "VOVOREV_BUSY_POLL", nullptr, "never sleep between polls (the latency reference)",
     "sleep while idle"},
};

constexpr int kMaxScale = 16;

bool valid_scale(const std::string& text) {
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= kMaxScale;
}

// An argument, cut short for a message.
std::string quoted(const std::string& text) {
    constexpr std::size_t kLongest = 40;
    return "'" + (text.size() > kLongest ? text.substr(0, kLongest) + "..." : text) + "'";
}

CommandLine refuse(const std::string& problem) {
    CommandLine c;
    c.action = CommandLine::Action::refuse;
    c.problem = problem;
    return c;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine result;
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            if (i + 1 < argc) return refuse("unexpected argument " + quoted(argv[i + 1]) + " (the program takes none)");
            break;
        }
        if (arg == "-h" || arg == "--help") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            if (arg.size() > 1 && arg[0] == '-') return refuse("unknown option " + quoted(arg));
            return refuse("unexpected argument " + quoted(arg) + " (the program takes none)");
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const Option* option = nullptr;
        for (const Option& o : kOptions)
            if (name == o.name) option = &o;
        if (option == nullptr) return refuse("unknown option " + quoted("--" + name));
        std::string value;
        if (option->value == nullptr) {
            if (eq != std::string::npos) return refuse("option '--" + name + "' takes no value");
            value = "1";
        } else if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return refuse("option '--" + name + "' needs a value (" + option->value + ")");
        }
        if (option->value != nullptr && value.empty())
            return refuse("option '--" + name + "' needs a value (" + option->value + ")");
        if (std::strcmp(option->name, "scale") == 0 && !valid_scale(value))
            return refuse("option '--scale' takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not " +
                          quoted(value));
        result.settings.emplace_back(option->variable, value);
    }
    if (help) result.action = CommandLine::Action::help;
    else if (version) result.action = CommandLine::Action::version;
    return result;
}

std::string usage_text() {
    std::string text =
        "Usage: vovorev [OPTION]...\n"
        "Vovorev 1 - TALVERNIQUADORE: a desktop-style window of 640 x 480 pixels in 16 colours.\n"
        "\n"
        "Options (each wins over its environment variable):\n";
    for (const Option& o : kOptions) {
        std::string left = std::string("  --") + o.name + (o.value != nullptr ? std::string("=") + o.value : "");
        left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
        text += left + o.meaning + "\n";
        // Appended, not "=" + std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        text.append(20, ' ').append(o.variable).append("=").append(o.value != nullptr ? o.value : "1");
        text.append("; default: ").append(o.fallback).append("\n");
    }
    text +=
        "  -h, --help        show this help and exit\n"
        "      --version     show the name and version and exit\n"
        "\n"
        "In the window: Alt+F1 opens the system menu, Alt+F4 ends the program,\n"
        "Alt+Enter or F11 switches fullscreen, Print Screen saves the screen as a PNG\n"
        "in the current folder.\n"
        "\n"
        "Exit status: 0 when the program ends, 1 when no display could be opened,\n"
        "2 for a bad command line or a script that cannot be used, 3 when a\n"
        "script's expectation failed.\n";
    return text;
}

std::string version_text() { return std::string("vovorev ") + VOVOREV_VERSION + "\n"; }

std::string usage_hint() { return "Try 'vovorev --help' for more information.\n"; }

int take_command_line(int argc, const char* const* argv) {
    const CommandLine c = parse_command_line(argc, argv);
    switch (c.action) {
        case CommandLine::Action::help:
            std::fputs(usage_text().c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLine::Action::version:
            std::fputs(version_text().c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLine::Action::refuse:
            std::fprintf(stderr, "vovorev: %s\n%s", c.problem.c_str(), usage_hint().c_str());
            return 2;
        case CommandLine::Action::run:
            break;
    }
    for (const auto& [variable, value] : c.settings) set_from_command_line(variable, value);
    return -1;
}

}  // namespace platform
