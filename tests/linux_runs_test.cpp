// Runs of the built program that only Linux has: the window module and the
// libraries it brings, the X11 and Wayland messages of a start without a
// display and their variables, and the streams a POSIX shell closes or
// points at /dev/full. (The Windows tests are built without this file.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/run_fixtures.h"

namespace {

using namespace testing_program;
namespace fs = std::filesystem;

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

// Help or version that standard output cannot take is said, with the
// status of a write error (4), not that of a missing display (1).
TEST_F(CommandLineRun, HelpAndVersionThatCannotBeWrittenSaySoWithStatus4) {
    binary_ = "/bin/sh";
    struct Case {
        const char* redirect;
        const char* why;
    };
    for (const Case& c : {Case{">/dev/full", "No space left on device"}, Case{">&-", "Bad file descriptor"}})
        for (const std::string what : {"help", "version"}) {
            SCOPED_TRACE(std::string(c.redirect) + " --" + what);
            const Outcome r =
                run({{"VOVOREV_SCRIPT", ""}}, "", {"-c", "exec \"$0\" --" + what + " " + c.redirect, VOVOREV_BINARY});
            EXPECT_EQ(r.status, 4);
            EXPECT_EQ(r.err, "vovorev: cannot write the " + what + ": " + c.why + "\n");
        }
}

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
