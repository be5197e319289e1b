// The documents' lists of settings and exit statuses are those of the
// program: the README's tables and the manual page's sections against the
// settings table and the exit statuses, so that a setting or a status added,
// renamed or dropped in one place and not the other fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings/exit_status.h"
#include "platform/settings/settings.h"

namespace {

std::string slurp(const std::string& relative) {
    std::ifstream in(std::string(VOVOREV_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of `text` from the line `heading` to the next line that
// begins with `next_heading` (excluded).
std::vector<std::string> section(const std::string& text, const std::string& heading, const std::string& next_heading) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (inside && line.rfind(next_heading, 0) == 0) break;
        if (line == heading) inside = true;
        if (inside) lines.push_back(line);
    }
    return lines;
}

// One setting as a document lists it: "--scale N VOVOREV_SCALE" (the value's
// name only where the document gives it).
using Listed = std::set<std::string>;

Listed from_table(bool with_value_names, bool with_variables) {
    Listed listed;
    for (const platform::SettingRow& row : platform::setting_table()) {
        std::string entry = std::string("--") + row.option;
        if (row.kind != platform::ValueKind::none) entry += with_value_names ? std::string(" ") + row.value_name : " _";
        if (with_variables) entry += std::string(" ") + row.variable;
        listed.insert(entry);
    }
    return listed;
}

TEST(DocumentLists, TheReadmesSettingsAreTheTable) {
    // | `--scale N` | `VOVOREV_SCALE` | ... and | `--fullscreen` | `VOVOREV_FULLSCREEN=1` | ...
    const std::regex row(R"(^\| `--([a-z-]+)( [A-Z=]+)?` \| `(VOVOREV_[A-Z_]+)(=1)?` \|.*)");
    Listed listed;
    for (const std::string& line : section(slurp("README.md"), "## Settings", "## ")) {
        std::smatch m;
        if (std::regex_match(line, m, row)) listed.insert("--" + m[1].str() + m[2].str() + " " + m[3].str());
    }
    EXPECT_EQ(listed, from_table(true, true));
}

TEST(DocumentLists, TheManualPagesOptionsAndVariablesAreTheTable) {
    const std::string page = slurp("packaging/vovorev.6.in");
    // .BI \-\-scale " N", .BI \-\-key\-alias " KEY" = KEY or .B \-\-fullscreen, each after a .TP
    const std::regex option(R"(^\.BI? \\-\\-([a-z\\-]+)( ".*)?$)");
    Listed options;
    const std::vector<std::string> lines = section(page, ".SH OPTIONS", ".SH ");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        if (lines[i - 1] != ".TP" || !std::regex_match(lines[i], m, option)) continue;
        const std::string name = std::regex_replace(m[1].str(), std::regex(R"(\\-)"), "-");
        if (name != "help" && name != "version") options.insert("--" + name + (m[2].matched ? " _" : ""));
    }
    EXPECT_EQ(options, from_table(false, false));

    std::set<std::string> variables, table_variables;
    const std::vector<std::string> env = section(page, ".SH ENVIRONMENT", ".SH ");
    for (std::size_t i = 1; i < env.size(); ++i)
        if (env[i - 1] == ".TP" && env[i].rfind(".B VOVOREV_", 0) == 0) variables.insert(env[i].substr(3));
    for (const platform::SettingRow& row : platform::setting_table()) table_variables.insert(row.variable);
    EXPECT_EQ(variables, table_variables);
}

std::set<int> table_statuses() {
    std::set<int> codes;
    for (const platform::ExitStatus s : platform::kExitStatuses) codes.insert(platform::code(s));
    return codes;
}

TEST(DocumentLists, TheReadmesAndTheManualPagesStatusesAreTheProgramsStatuses) {
    std::set<int> readme;
    const std::regex row(R"(^\| ([0-9]+) \|.*)");
    for (const std::string& line : section(slurp("README.md"), "## Exit statuses", "## ")) {
        std::smatch m;
        if (std::regex_match(line, m, row)) readme.insert(std::stoi(m[1].str()));
    }
    EXPECT_EQ(readme, table_statuses());

    std::set<int> page;
    const std::vector<std::string> lines = section(slurp("packaging/vovorev.6.in"), ".SH EXIT STATUS", ".SH ");
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i - 1] == ".TP" && std::regex_match(lines[i], std::regex(R"(^\.B [0-9]+$)")))
            page.insert(std::stoi(lines[i].substr(3)));
    EXPECT_EQ(page, table_statuses());
}

}  // namespace
