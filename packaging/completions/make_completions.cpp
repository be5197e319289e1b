// Writes the shell completion of the program for one shell, from the
// program's own list of options (platform/start/command_line.h), so that
// the completions offer exactly what the parser takes:
//   make_completions bash|zsh|fish > FILE
// Options whose value is a FILE complete file names; any other value
// (N) is left to the user.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/start/command_line.h"

namespace {

using platform::OptionSummary;

bool takes_file(const OptionSummary& o) { return o.takes_value && std::strcmp(o.value_name, "FILE") == 0; }

// The options that take a value of the given kind, as bash's case pattern
// (--script|--record).
std::string value_options(const std::vector<OptionSummary>& options, bool files) {
    std::string out;
    for (const OptionSummary& o : options) {
        if (!o.takes_value || takes_file(o) != files) continue;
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
    const std::string files = value_options(options, true), others = value_options(options, false);
    if (!files.empty()) text += "        " + files + ")\n            _filedir\n            return\n            ;;\n";
    if (!others.empty()) text += "        " + others + ")\n            return\n            ;;\n";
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
        if (o.takes_value) text += std::string(":") + o.value_name + ":" + (takes_file(o) ? "_files" : "");
        text += "' \\\n";
    }
    text += "  && return 0\n";
    return text;
}

std::string fish(const std::vector<OptionSummary>& options) {
    std::string text = "# fish completion for vovorev, made by make_completions from the program's options\n";
    for (const OptionSummary& o : options) {
        text += "complete -c vovorev -l " + std::string(o.name);
        if (takes_file(o))
            text += " -r -F";
        else if (o.takes_value)
            text += " -x";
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
