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

#include "tests/program_runner.h"

namespace {

using namespace testing_program;
namespace fs = std::filesystem;

class HeadlessRun : public ProgramRun {};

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

// With no X server and no Wayland compositor, the message says what was
// tried and why each was not there.
TEST_F(HeadlessRun, WithoutADisplayTheMessageNamesXAndWayland) {
    const fs::path runtime = dir_ / "runtime";
    fs::create_directory(runtime);
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> said;
    };
    // clang-format off
    const Case cases[] = {
        {{{"XDG_RUNTIME_DIR", ""}, {"WAYLAND_DISPLAY", ""}},
         {"X11: DISPLAY is not set", "Wayland: XDG_RUNTIME_DIR is not set"}},
        {{{"XDG_RUNTIME_DIR", runtime.string()}, {"WAYLAND_DISPLAY", ""}},
         {"X11: DISPLAY is not set", "Wayland: no compositor's socket at " + (runtime / "wayland-0").string(),
          "WAYLAND_DISPLAY is not set"}},
        {{{"XDG_RUNTIME_DIR", runtime.string()}, {"WAYLAND_DISPLAY", "elsewhere"}},
         {"Wayland: no compositor's socket at " + (runtime / "elsewhere").string()}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::map<std::string, std::string> env = c.env;
        env.insert({{"VOVOREV_SCRIPT", ""}, {"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
        const Outcome r = run(env);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        for (const std::string& part : c.said)
            EXPECT_NE(r.out.find(part), std::string::npos) << part << " in '" << r.out << "'";
    }
}

// Set but empty, XDG_RUNTIME_DIR names no folder and SDL_VIDEODRIVER asks
// for nothing: each is taken as unset (no Wayland attempt and so no line of
// libwayland's own; no off-screen window nobody sees), and the failure path
// says what was tried. (An empty value given to run() removes a variable:
// env sets them empty.)
TEST_F(HeadlessRun, EmptyDisplayVariablesAreTakenAsUnset) {
    binary_ = "/usr/bin/env";
    const std::string shown_without_wayland =
        "(x11,KMSDRM not available; X11: DISPLAY is not set; Wayland: XDG_RUNTIME_DIR is not set)";
    for (const char* empty : {"XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER="}) {
        SCOPED_TRACE(empty);
        const Outcome r = run({{"VOVOREV_SCRIPT", ""},
                               {"DISPLAY", ""},
                               {"WAYLAND_DISPLAY", ""},
                               {"SDL_VIDEODRIVER", ""},
                               {"XDG_RUNTIME_DIR", ""}},
                              "", {"XDG_RUNTIME_DIR=", empty, VOVOREV_BINARY});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(shown_without_wayland), std::string::npos) << r.out;
    }
}

}  // namespace

namespace {

using namespace testing_program;
namespace fs = std::filesystem;

// Every shared object the dynamic loader opened for a run, from its own
// record of them (LD_DEBUG=files), whatever opened it: a link or dlopen.
std::string objects_loaded(const fs::path& dir) {
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("loader.", 0) == 0) all += slurp(entry.path());
    return all;
}

class WindowLibraries : public ProgramRun {};

TEST_F(WindowLibraries, AScriptedRunLoadsNeitherSdlNorX11) {
    const fs::path record = dir_ / "loader";
    std::ofstream(dir_ / "s.vsc") << "click 400 300\nsnap " << (dir_ / "s.png").string() << "\nkey alt+f4\n";
    const Outcome r = run(
        {{"VOVOREV_SCRIPT", (dir_ / "s.vsc").string()}, {"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", record.string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string loaded = objects_loaded(dir_);
    // The record is there and names what the program does load.
    EXPECT_NE(loaded.find("libpng16.so"), std::string::npos) << loaded;
    for (const char* never : {"libSDL2", "libX11", "libxcb", "vovorev-window.so"})
        EXPECT_EQ(loaded.find(never), std::string::npos) << never << " was loaded:\n" << loaded;
}

TEST_F(WindowLibraries, AWindowRunLoadsTheModuleBesideTheProgram) {
    // Without a display the window cannot open, but the module that would
    // open it is loaded, from beside the program.
    const fs::path record = dir_ / "loader";
    const Outcome r = run({{"VOVOREV_SCRIPT", ""},
                           {"DISPLAY", ""},
                           {"WAYLAND_DISPLAY", ""},
                           {"SDL_VIDEODRIVER", "x11"},
                           {"LD_DEBUG", "files"},
                           {"LD_DEBUG_OUTPUT", record.string()}});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string loaded = objects_loaded(dir_);
    const std::string module = (fs::path(VOVOREV_BINARY).parent_path() / "vovorev-window.so").string();
    EXPECT_NE(loaded.find("file=" + module), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("libSDL2"), std::string::npos) << loaded;
    // Loaded whole (every symbol it takes from the program found): what
    // failed is the display.
    EXPECT_EQ(r.out.find("window module"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SDL found no display"), std::string::npos) << r.out;
}

TEST_F(WindowLibraries, WithoutTheModuleTheFailureNamesItAndWhy) {
    // A copy of the program alone in a folder: neither beside it nor in the
    // library folder it looks in is there a module. The folder's name, with
    // an escape code in it, is shown cleaned.
    for (const auto& [folder, shown] :
         {std::pair<std::string, std::string>{"bin", "bin"}, {"b\x1b[2Jin", "b\\x1b[2Jin"}}) {
        SCOPED_TRACE(shown);
        const fs::path copy = dir_ / folder / "vovorev";
        fs::create_directories(copy.parent_path());
        fs::copy_file(VOVOREV_BINARY, copy);
        binary_ = copy.string();
        const Outcome r = run({{"VOVOREV_SCRIPT", ""}});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const std::string installed = (dir_ / shown / VOVOREV_WINDOW_MODULE_DIR / "vovorev-window.so").string();
        EXPECT_NE(r.out.find("the window module " + installed + " could not be loaded ("), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("cannot open shared object file"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    }
    // A scripted run of the same copy needs no module at all.
    std::ofstream(dir_ / "s.vsc") << "key alt+f4\n";
    EXPECT_EQ(run({{"VOVOREV_SCRIPT", (dir_ / "s.vsc").string()}}).status, 0);
}

}  // namespace
