// The command line of the built program: --help and --version, the options
// that stand for settings (and win over their environment variables), and
// the refusal of anything else with status 2 before anything starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/run_fixtures.h"

using namespace testing_program;
namespace fs = std::filesystem;

namespace {

TEST_F(CommandLineRun, HelpNamesEveryOptionAndVariableWithItsDefault) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome r = run_args({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.err, "") << flag;
        EXPECT_EQ(r.out.rfind("Usage: vovorev [OPTION]...\n", 0), 0u) << r.out;
        for (const char* part :
             {"--scale=N", "VOVOREV_SCALE=N; default: the largest that fits the desktop", "--fullscreen",
              "VOVOREV_FULLSCREEN=1; default: a window", "--script=FILE", "VOVOREV_SCRIPT=FILE; default: unset",
              "--trace=FILE", "VOVOREV_TRACE=FILE; default: unset", "--busy-poll",
              "VOVOREV_BUSY_POLL=1; default: sleep while idle", "--version", "Exit status"})
            EXPECT_NE(r.out.find(part), std::string::npos) << "--help does not say '" << part << "'";
    }
}

TEST_F(CommandLineRun, VersionGivesNameAndVersion) {
    const Outcome r = run_args({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("vovorev ") + VOVOREV_VERSION + "\n");
    EXPECT_EQ(r.err, "");
}

// Help and version start nothing, even with a script named.
TEST_F(CommandLineRun, HelpAndVersionStartNothing) {
    const fs::path script = write_script("s.script", "started.png");
    for (const char* flag : {"--help", "--version"}) {
        const Outcome r = run_args({"--script", script.string(), flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_FALSE(fs::exists(dir_ / "started.png")) << flag << " ran the program";
    }
}

TEST_F(CommandLineRun, BadCommandLinesAreRefusedWithStatus2AndNothingStarts) {
    const fs::path script = write_script("s.script", "started.png");
    const std::string s = script.string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--Scale=2"}, "unknown option '--Scale'"},
        {{"stray"}, "unexpected argument 'stray' (the program takes none)"},
        {{"--", "--help"}, "unexpected argument '--help' (the program takes none)"},
        {{"--scale"}, "option '--scale' needs a value (N)"},
        {{"--scale="}, "option '--scale' needs a value (N)"},
        {{"--scale=0"}, "option '--scale' takes a whole number from 1 to 16, not '0'"},
        {{"--scale", "17"}, "option '--scale' takes a whole number from 1 to 16, not '17'"},
        {{"--scale=2x"}, "option '--scale' takes a whole number from 1 to 16, not '2x'"},
        {{"--scale=-1"}, "option '--scale' takes a whole number from 1 to 16, not '-1'"},
        {{"--scale", std::string(100, '9')},
         "option '--scale' takes a whole number from 1 to 16, not '" + std::string(40, '9') + "...'"},
        {{"--script"}, "option '--script' needs a value (FILE)"},
        {{"--trace="}, "option '--trace' needs a value (FILE)"},
        {{"--fullscreen=yes"}, "option '--fullscreen' takes no argument"},
        {{"--busy-poll=1"}, "option '--busy-poll' takes no argument"},
        {{"--help=x"}, "option '--help' takes no argument"},
        {{"--vers=1"}, "option '--version' takes no argument"},
        // Abbreviations that name more than one option, as getopt_long says.
        {{"--sc=2"}, "option '--sc' is ambiguous; possibilities: '--scale' '--script'"},
        {{"--s"}, "option '--s' is ambiguous; possibilities: '--scale' '--script'"},
        {{"--v"}, "option '--v' is ambiguous; possibilities: '--video' '--version'"},
        {{"--scal"}, "option '--scale' needs a value (N)"},
        // Input that would forge a line or reach the terminal: cleaned.
        {{"--bad\nvovorev: screen saved as /etc/passwd"},
         "unknown option '--bad\\x0avovorev: screen saved as /etc/pass...'"},
        {{"\x1b[2J\x1b]0;title\x07"}, "unexpected argument '\\x1b[2J\\x1b]0;title\\x07' (the program takes none)"},
        {{"--scale=\xc2\x9b"
          "31m"},
         "option '--scale' takes a whole number from 1 to 16, not '\\xc2\\x9b31m'"},
        {{"\xc3\xa9t\xc3\xa9"}, "unexpected argument '\xc3\xa9t\xc3\xa9' (the program takes none)"},  // UTF-8 kept
    };
    for (const Case& c : cases) {
        // The script, named before the fault, would run if anything started.
        std::vector<std::string> args = {"--script=" + s};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run_args(args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.err, "vovorev: " + c.line + "\nTry 'vovorev --help' for more information.\n") << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_FALSE(fs::exists(dir_ / "started.png")) << shown << "started the program";
    }
}

// Long options abbreviated as getopt_long takes them: any beginning that
// names one option only, the full name winning.
TEST_F(CommandLineRun, UnambiguousAbbreviationsAreTheOptionsTheyBegin) {
    const fs::path script = write_script("s.script", "started.png");
    const std::string s = script.string();
    const std::vector<std::string> spellings[] = {
        {"--scr", s}, {"--scri=" + s}, {"--sca=2", "--scr", s}, {"--bu", "--fu", "--tr=trace", "--script", s}};
    for (const auto& args : spellings) {
        fs::remove(dir_ / "started.png");
        const Outcome r = run_args(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir_ / "started.png")) << args[0];
    }
    // (--v also begins --video.)
    for (const char* flag : {"--he", "--h", "--ver"}) {
        const Outcome r = run_args({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out.substr(0, 8), std::string(flag) == "--ver" ? "vovorev " : "Usage: v") << flag;
    }
}

// --script in each spelling runs the script; the option wins over
// VOVOREV_SCRIPT, and -- ends the options.
TEST_F(CommandLineRun, ScriptOptionRunsHeadlessAndWinsOverTheVariable) {
    const fs::path script = write_script("s.script", "started.png");
    const std::string s = script.string();
    const std::vector<std::string> spellings[] = {
        {"--script", s}, {"--script=" + s}, {"--script", s, "--"}, {"--busy-poll", "--script", s, "--scale=3"}};
    for (const auto& args : spellings) {
        fs::remove(dir_ / "started.png");
        const Outcome r = run_args(args, {{"VOVOREV_SCRIPT", (dir_ / "no-such.script").string()}});
        EXPECT_EQ(r.status, 0) << args.size() << " words: " << r.err;
        EXPECT_TRUE(fs::exists(dir_ / "started.png")) << args.size() << " words";
    }
    // Without the option, the variable is used (and here names no file).
    const Outcome r = run({{"VOVOREV_SCRIPT", (dir_ / "no-such.script").string()}});
    EXPECT_EQ(r.status, 2) << r.err;
}

}  // namespace
