// End-to-end runs of the built program: a headless run driven by a script,
// and the start-up failure path without a display. Each run is a child
// process; the test looks at its exit status, standard output and error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_fixtures.h"

namespace {

using namespace testing_program;
namespace fs = std::filesystem;

constexpr const char* kRanOut = "script ended while the program was running\n";

TEST_F(HeadlessRun, AltF4EndsTheProgramWithStatus0) {
    for (const char* text : {"key alt+f4\n", "# a comment\n\nkey 107\n", "move 10 10\nkey alt+f4\n"}) {
        const Outcome r = run_script(text);
        EXPECT_EQ(r.status, 0) << text << r.err;
        EXPECT_EQ(r.err, "") << text;
        EXPECT_EQ(r.out, "") << text;
    }
}

TEST_F(HeadlessRun, OtherKeysAreReadAndDropped) {
    // Fifteen keys fill the BIOS buffer in one step; unless the main loop
    // reads and drops every one of them, Alt+F4 finds the buffer full and is
    // lost, and the script then ends while the program still runs.
    const char* keys =
        "key a; key enter; key esc; key 50; key alt+f2; key shift+f1; key up; key space;"
        " key 1; key f10; key ctrl+c; key tab; key backspace; key alt+x; key alt+f3\n";
    Outcome r = run_script(std::string(keys) + "key alt+f4\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // The same keys one step each, and Alt+F4 after them.
    r = run_script("key a\nkey enter\nkey esc\nkey shift+f4\nkey ctrl+f4\nkey 105\nkey alt+f4\n");
    EXPECT_EQ(r.status, 0) << r.err;

    // Without Alt+F4 the program just keeps running.
    r = run_script(keys);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, kRanOut);
}

TEST_F(HeadlessRun, APressCountsOnlyWhereItIsMade) {
    // A click on the icon opens the system menu, where C closes the program.
    Outcome r = run_script("click 140 125\nkey c\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // A click away from the icon and the caption buttons is dropped: resting
    // on the icon afterwards opens nothing, so C is read and dropped by the
    // main loop and Alt+F4 ends the program.
    r = run_script("click 400 400\nmove 140 125\nmove 140 125\nkey c\nkey alt+f4\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(HeadlessRun, FailedExpectationsAreReportedAndGiveStatus3) {
    // Pixel (5, 5) holds exactly one of the 16 colours: fifteen of these
    // lines fail, each naming its line and the colour that is there.
    std::string text;
    for (int c = 0; c < 16; ++c) text += "expect 5 5 " + std::to_string(c) + "\n";
    text += "key alt+f4\n";
    const Outcome r = run_script(text);
    EXPECT_EQ(r.status, 3);

    const std::regex message(R"(script:(\d+): pixel \(5, 5\) is (\d+), expected (\d+))");
    std::istringstream lines(r.err);
    std::string line;
    std::vector<int> failed_lines;
    int actual = -1;
    while (std::getline(lines, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, message)) << line;
        const int at = std::stoi(m[1]), is = std::stoi(m[2]), expected = std::stoi(m[3]);
        EXPECT_EQ(expected, at - 1) << "line " << at << " expects colour " << at - 1;
        if (actual < 0) actual = is;
        EXPECT_EQ(is, actual) << "the pixel does not change between the checks";
        failed_lines.push_back(at);
    }
    ASSERT_EQ(failed_lines.size(), 15u) << r.err;
    EXPECT_TRUE(std::find(failed_lines.begin(), failed_lines.end(), actual + 1) == failed_lines.end())
        << "the line expecting the actual colour passes";
}

TEST_F(HeadlessRun, ScriptsThatCannotBeUsedAreRefusedWithStatus2) {
    struct Case {
        const char* text;
        const char* err;
    } cases[] = {
        {"move 1 1\nfly away\n", "script:2: unknown command 'fly'\n"},
        {"key alt+f44\n", "script:1: unknown key 'alt+f44'\n"},
        {"move 1 1\n\n\nexpect 1 480 0\nkey alt+f4\n", "script:4: Y 480 is out of range (0 to 479)\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run_script(c.text);
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_EQ(r.err, c.err) << c.text;
        EXPECT_EQ(r.out, "") << "the program never started";
    }

    const Outcome missing = run({{"VOVOREV_SCRIPT", (dir_ / "no-such.script").string()}});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.rfind("script:0: cannot read ", 0), 0u) << missing.err;
}

TEST_F(HeadlessRun, LinesLeftWhenTheProgramEndsAreReported) {
    Outcome r = run_script("key alt+f4\n# nothing here\nmove 1 1\nkey a\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "script:3: the program ended before this line was used\n");

    // Both keys go in together; the program ends on the first, so the line
    // after them is the first one left.
    r = run_script("key alt+f4; key a\n\nmove 2 2\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "script:3: the program ended before this line was used\n");
}

TEST_F(HeadlessRun, AClickWhosePressEndsTheProgramIsUsed) {
    // Close in the system menu acts on the press: the click's release is
    // never taken, yet the line was used and the status is the program's.
    Outcome r = run_script("click 143 125\nclick 203 330\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A line after it is still one the program never took.
    r = run_script("click 143 125\nclick 203 330\n\nkey a\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "script:4: the program ended before this line was used\n");
}

TEST_F(HeadlessRun, ScriptEndingWhileTheProgramRunsGivesStatus3) {
    for (const char* text : {"", "# nothing\n", "move 10 10\n", "click 300 300\nkey a\n"}) {
        const Outcome r = run_script(text);
        EXPECT_EQ(r.status, 3) << text;
        EXPECT_EQ(r.err, kRanOut) << text;
    }
}

TEST_F(HeadlessRun, SnapWritesTheScreenAndRunsAreRepeatable) {
    const std::string script = "click 300 300\nsnap a.png\nmove 200 200\nsnap b.png\nkey alt+f4\n";
    Outcome r = run_script(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = slurp(dir_ / "a.png");
    ASSERT_GT(first.size(), 24u);
    EXPECT_EQ(first.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // IHDR: width 640, height 480, 8-bit RGB.
    EXPECT_EQ(first.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));
    EXPECT_EQ(first[24], 8);
    EXPECT_EQ(first[25], 2);
    // The pointer is never in the picture, so moving it changes nothing.
    EXPECT_EQ(slurp(dir_ / "b.png"), first);

    r = run_script(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir_ / "a.png"), first) << "the same script gives the same screen";

    r = run_script("snap no-such-folder/a.png\nkey alt+f4\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.rfind("script:1: cannot write no-such-folder/a.png: ", 0), 0u) << r.err;
}

TEST_F(HeadlessRun, WithoutADisplayTheProgramTakesItsFailurePath) {
    const std::map<std::string, std::string> no_display = {
        {"VOVOREV_SCRIPT", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}};
    const std::regex prompt("Graphics error: [^\n]+\nPress any key to halt:");
    // End of input counts as the key; so does a real one.
    for (const char* input : {"", "x", "\n"}) {
        const Outcome r = run(no_display, input);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_TRUE(std::regex_match(r.out, prompt)) << "'" << r.out << "'";
    }
}

}  // namespace
