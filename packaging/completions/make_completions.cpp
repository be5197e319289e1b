// Writes the shell completion of the program for one shell, from the
// program's own list of options (platform/start/command_line.h), so that
// the completions offer exactly what the parser takes:
//   make_completions bash|zsh|fish > FILE
// An option's value completes as its name in the help says (kValues): a
// FILE file names, a DIR folders; any other (N) is left to the user.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/start/command_line.h"

namespace {

using platform::OptionSummary;

// How each shell completes a kind of value.
struct ValueCompletion {
    const char* value_name;
    const char* bash;  // the command in the case of the option before the cursor
    const char* zsh;   // _arguments' action
    const char* fish;  // complete's flags
};
constexpr ValueCompletion kValues[] = {
    {"FILE", "_filedir", "_files", "-r -F"},
    {"DIR", "_filedir -d", "_files -/", "-x -a '(__fish_complete_directories)'"},
};
// A value of no kind above: nothing is offered.
constexpr ValueCompletion kAnyValue = {"", "", "", "-x"};

const ValueCompletion& value_completion(const OptionSummary& o) {
    for (const ValueCompletion& v : kValues)
        if (std::strcmp(o.value_name, v.value_name) == 0) return v;
    return kAnyValue;
}

// The options that take a value completed by `command` (bash), as a case
// pattern (--script|--record).
std::string options_completed_by(const std::vector<OptionSummary>& options, const std::string& command) {
    std::string out;
    for (const OptionSummary& o : options) {
        if (!o.takes_value || value_completion(o).bash != command) continue;
        out += (out.empty() ? "--" : "|--") + std::string(o.name);
    }
    return out;
}

std::string bash(const std::vector<OptionSummary>& options) {
    std::string words;
    for (const OptionSummary& o : options) words += (words.empty() ? "--" : " --") + std::string(o.name);
    std::string text =
        "# bash completion for vovorev, made by make_completions from the program's options\n"
        "_vovorev()\n"
        "{\n"
        "    local cur prev words cword split\n"
        "    _init_completion -s || return\n"
        "    case $prev in\n";
    std::vector<const char*> commands;
    for (const ValueCompletion& v : kValues) commands.push_back(v.bash);
    commands.push_back(kAnyValue.bash);
    for (const char* command : commands) {
        const std::string pattern = options_completed_by(options, command);
        if (pattern.empty()) continue;
        text += "        " + pattern + ")\n";
        if (*command != '\0') text += std::string("            ") + command + "\n";
        text += "            return\n            ;;\n";
    }
    text +=
        "    esac\n"
        "    $split && return\n"
        "    COMPREPLY=($(compgen -W '" +
        words +
        "' -- \"$cur\"))\n"
        "} &&\n"
        "    complete -F _vovorev vovorev\n";
    return text;
}

// A text inside single quotes and zsh's [description] or fish's quotes.
std::string escaped(const char* text, const char* specials) {
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\'') {
            out += "'\\''";
            continue;
        }
        if (std::strchr(specials, *c) != nullptr) out += '\\';
        out += *c;
    }
    return out;
}

std::string zsh(const std::vector<OptionSummary>& options) {
    std::string text =
        "#compdef vovorev\n"
        "# zsh completion for vovorev, made by make_completions from the program's options\n"
        "_arguments -S \\\n";
    for (const OptionSummary& o : options) {
        const bool action = !o.takes_value && (std::strcmp(o.name, "help") == 0 || std::strcmp(o.name, "version") == 0);
        text += "  '" + std::string(action ? "(- *)" : "") + "--" + o.name + (o.takes_value ? "=" : "") + "[" +
                escaped(o.help, "]\\") + "]";
        if (o.takes_value) text += std::string(":") + o.value_name + ":" + value_completion(o).zsh;
        text += "' \\\n";
    }
    text += "  && return 0\n";
    return text;
}

std::string fish(const std::vector<OptionSummary>& options) {
    std::string text = "# fish completion for vovorev, made by make_completions from the program's options\n";
    for (const OptionSummary& o : options) {
        text += "complete -c vovorev -l " + std::string(o.name);
        if (o.takes_value) text += std::string(" ") + value_completion(o).fish;
        text += " -d '" + escaped(o.help, "\\") + "'\n";
    }
    // No arguments: the program takes none, so no file names after it.
    text += "complete -c vovorev -f\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<OptionSummary> options = platform::option_summaries();
    const std::string shell = argc == 2 ? argv[1] : "";
    std::string text;
    if (shell == "bash")
        text = bash(options);
    else if (shell == "zsh")
        text = zsh(options);
    else if (shell == "fish")
        text = fish(options);
    else {
        std::fputs("usage: make_completions bash|zsh|fish > FILE\n", stderr);
        return 2;
    }
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
