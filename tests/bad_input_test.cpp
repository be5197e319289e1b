// Bad files and a bad environment, as tables: every script, font file and
// VOVOREV_* value here gives its documented message and status, and none
// crashes, hangs or aborts the program. Each run is the built program in a
// child process (tests/program_runner.h), in a folder of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/script/script.h"
#include "platform/settings/settings.h"
#include "tests/program_runner.h"

namespace {

using namespace testing_program;
namespace fs = std::filesystem;

// Runs the built program on bad input and compares its exit status, standard error and standard
// output with fixed expectations. The table tests share one path: a case builds its file or value,
// the program runs to its end, and the Outcome is checked under a trace that names the case. The
// input has to be in place before the run starts. The font test also makes a good run first, whose
// picture is the reference for the later ones. Expected messages are compared whole unless a check
// says otherwise.
constexpr const char* kRanOut = "script ended while the program was running\n";

class BadInput : public ProgramRun {
protected:
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file closed before a run can read it. The string's own length is used, so NUL bytes are
    // written too.
    void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

// ---- scripts ----------------------------------------------------------------

TEST_F(BadInput, Scripts) {
    const std::size_t limit = platform::script::kMaxScriptBytes;
    const std::string mib = std::to_string(limit >> 20);
    const std::string end = "key alt+f4\n";
    struct Case {
        const char* what;
        std::function<std::string(const fs::path&)> make;  // the path to give VOVOREV_SCRIPT
        int status;
        std::string err;  // a prefix when it ends in '*'
    };
    const fs::path file = dir_ / "s.script";
    auto text = [&](const std::string& t) {
        return [this, t, file](const fs::path&) {
            write(file, t);
            return file.string();
        };
    };
    const Case cases[] = {
        {"empty file", text(""), 3, kRanOut},
        {"only a BOM", text("\xEF\xBB\xBF"), 3, kRanOut},
        {"BOM, then commands", text("\xEF\xBB\xBF" + end), 0, ""},
        {"CR line ends", text("move 1 1\rkey alt+f4\r"), 0, ""},
        {"CR LF line ends", text("move 1 1\r\nkey alt+f4\r\n"), 0, ""},
        {"mixed line ends", text("move 1 1\r\n\rmove 2 2\nkey alt+f4"), 0, ""},
        {"CR ends a bad line", text("move 1 1\rjump\r"), 2, "script:2: unknown command 'jump'\n"},
        {"NUL in a command", text(std::string("k\0ey alt+f4\n", 12)), 2, "script:1: unknown command 'k\\x00ey'\n"},
        {"NUL in a comment", text(std::string("# \0\n", 4) + end), 0, ""},
        {"NUL in a snap name", text(std::string("snap a\0b.png\n", 13) + end), 2,
         "script:1: file name 'a\\x00b.png' has a NUL byte\n"},
        {"-0", text("move -0 5\n" + end), 2, "script:1: X '-0' has a sign (a number is digits only)\n"},
        {"a 10 MB unknown word", text(std::string(10 << 20, 'w')), 2,
         "script:1: unknown command '" + std::string(32, 'w') + "...'\n"},
        {"a 1 MB unknown word", text(std::string(1 << 20, 'w')), 2,
         "script:1: unknown command '" + std::string(32, 'w') + "...'\n"},
        {"exactly the limit", text(std::string(limit - end.size() - 1, '#') + "\n" + end), 0, ""},
        {"one byte over the limit", text(std::string(limit - end.size(), '#') + "\n" + end), 2,
         "script:0: " + file.string() + " is larger than a script may be (" + mib + " MiB)\n"},
        {"/dev/zero", [](const fs::path&) { return std::string("/dev/zero"); }, 2,
         "script:0: /dev/zero is larger than a script may be (" + mib + " MiB)\n"},
        {"a folder", [](const fs::path& d) { return d.string(); }, 2,
         "script:0: cannot read " + dir_.string() + ": Is a directory\n"},
        {"missing", [](const fs::path& d) { return (d / "none").string(); }, 2,
         "script:0: cannot read " + (dir_ / "none").string() + ": No such file or directory\n"},
        {"a very long path", [](const fs::path& d) { return (d / std::string(5000, 'p')).string(); }, 2,
         "script:0: cannot read *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make(dir_);
        const Outcome r = run({{"VOVOREV_SCRIPT", path}});
        EXPECT_EQ(r.status, c.status) << r.err.substr(0, 300);
        if (!c.err.empty() && c.err.back() == '*') {
            EXPECT_EQ(r.err.rfind(c.err.substr(0, c.err.size() - 1), 0), 0u) << r.err.substr(0, 300);
            EXPECT_LT(r.err.size(), 400u) << "the path is cut in the message";
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_EQ(r.out, "");
    }
}

// A FIFO is read like any file: the run waits for its writer to close it,
// then parses what came.
TEST_F(BadInput, AScriptFromAFifoIsReadWhenItsWriterCloses) {
    const fs::path fifo = dir_ / "script.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
    // thread; in this one it would wait for a program not yet started.
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);  // waits for the program to open it
        ASSERT_GE(fd, 0);
        const std::string part1 = "move 1 1\n", part2 = "key alt+f4\n";
        ASSERT_EQ(::write(fd, part1.data(), part1.size()), static_cast<ssize_t>(part1.size()));
        // The pause makes the two parts likely to arrive in separate reads. A reader that took the
        // first for the whole file would miss the closing key and end with status 3.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(::write(fd, part2.data(), part2.size()), static_cast<ssize_t>(part2.size()));
        close(fd);
    });
    const Outcome r = run({{"VOVOREV_SCRIPT", fifo.string()}});
    // Joined before the checks: destroying a thread that is still joinable ends the test process.
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// ---- font files ------------------------------------------------------------

// A bad rowmant.jhf in the current folder (the first place searched) is
// passed over for the system's: the menu looks the same as without it, and
// nothing is said.
TEST_F(BadInput, FontFilesInTheCurrentFolder) {
    const std::string script = "click 143 125\nsnap menu.png\nkey c\n";
    Outcome r = run_script(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string good_menu = slurp(dir_ / "menu.png");
    // An empty reference would make the comparisons below prove nothing.
    ASSERT_FALSE(good_menu.empty());

    const fs::path font = dir_ / "rowmant.jhf";
    const std::string system_font = slurp("/usr/share/hershey-fonts/rowmant.jhf");
    // The truncated and huge cases are cut from this font, so the test needs it installed and
    // stops here if it is not.
    ASSERT_GT(system_font.size(), 5000u);
    struct Case {
        const char* what;
        // Puts one bad object at the font's path. Some would hold up a plain read for ever:
        // /dev/zero has no end, and a blocking open of a FIFO waits for a writer.
        std::function<void()> make;
    };
    std::string garbage(6000, '\0');
    // A repeatable pattern: 7, 138, 13 and so on. As 131 is odd, each 256 bytes in a row hold
    // every byte value once, NUL and newline included.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
    // clang-format off
    const Case cases[] = {
        {"empty", [&] { write(font, ""); }},
        {"truncated", [&] { write(font, system_font.substr(0, system_font.size() / 2)); }},
        {"garbage", [&] { write(font, garbage); }},
        {"huge", [&] { write(font, system_font + std::string(2 << 20, '\n')); }},
        {"symlink loop", [&] { ASSERT_EQ(symlink(font.c_str(), font.c_str()), 0); }},
        {"symlink to a device", [&] { ASSERT_EQ(symlink("/dev/zero", font.c_str()), 0); }},
        {"folder", [&] { ASSERT_EQ(mkdir(font.c_str(), 0700), 0); }},
        {"FIFO with no writer", [&] { ASSERT_EQ(mkfifo(font.c_str(), 0600), 0); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Clears files, folders, FIFOs and links alike, without following a link. Something left
        // here would make mkdir, symlink or mkfifo fail, and write would go through a link to its
        // target.
        fs::remove_all(font, ignored);
        c.make();
        // Without this, a run that saved no picture would pass on the one from the run before.
        fs::remove(dir_ / "menu.png", ignored);
        r = run_script(script);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Compared inside EXPECT_TRUE so that a failure does not print the bytes of both pictures.
        EXPECT_TRUE(slurp(dir_ / "menu.png") == good_menu) << "the menu in the system's font";
        fs::remove_all(font, ignored);
    }
}

// ---- the environment -------------------------------------------------------

// The window's settings mean nothing to a headless run, whatever they hold.
TEST_F(BadInput, WindowSettingsInAHeadlessRun) {
    write(dir_ / "s.script", "key alt+f4\n");
    const std::string values[] = {"", "-5", "abc", std::string(100000, '9'), std::string(100000, 'x'), "0", "1"};
    for (const char* name : {"VOVOREV_SCALE", "VOVOREV_FULLSCREEN", "VOVOREV_TRACE", "VOVOREV_BUSY_POLL"}) {
        for (const std::string& v : values) {
            SCOPED_TRACE(std::string(name) + "=" + v.substr(0, 20));
            const Outcome r = run({{"VOVOREV_SCRIPT", (dir_ / "s.script").string()}, {name, v}});
            EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
            EXPECT_EQ(r.err, "");
        }
    }
}

// A video reads the scale: a variable that is no scale is warned of once,
// and the video keeps the screen's size (a GIF's logical screen, bytes 6 to 9).
TEST_F(BadInput, AVideoWarnsOfABadScaleVariableAndKeepsTheScreensSize) {
    write(dir_ / "s.script", "wait 100; key alt+f4\n");
    const std::string gif = (dir_ / "v.gif").string();
    const Outcome r =
        run({{"VOVOREV_SCRIPT", (dir_ / "s.script").string()}, {"VOVOREV_SCALE", "17"}}, "", {"--video", gif});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "vovorev: VOVOREV_SCALE=\"17\" is not a whole number from 1 to 16; using 1, the screen's own size\n");
    const std::string bytes = slurp(gif);
    ASSERT_GE(bytes.size(), 10u);
    const auto le16 = [&](std::size_t i) {
        return static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    };
    EXPECT_EQ(le16(6), 640);
    EXPECT_EQ(le16(8), 480);
}

// VOVOREV_SCRIPT with values that name no script.
TEST_F(BadInput, ScriptVariable) {
    struct Case {
        std::string value;
        int status;
        // Compared as the whole message below, not only as its start. The long name is cut to 256
        // characters, and the escape byte is shown as the text \x1b.
        std::string err_start;
    } cases[] = {
        {"-5", 2, "script:0: cannot read -5: No such file or directory\n"},
        {"abc", 2, "script:0: cannot read abc: No such file or directory\n"},
        {std::string(100000, 'x'), 2, "script:0: cannot read " + std::string(256, 'x') + "...: File name too long\n"},
        {std::string("a\x1b[2Jb"), 2, "script:0: cannot read a\\x1b[2Jb: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 20));
        const Outcome r = run({{"VOVOREV_SCRIPT", c.value}});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err_start);
    }
    // Empty: no script, so the window; with no display, the failure path.
    const Outcome r =
        run({{"VOVOREV_SCRIPT", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}});
    // Naming the x11 driver keeps SDL from choosing another one that could work without a display.
    // This failure is reported on standard output, unlike the script errors, and only its start is
    // checked.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("Graphics error: ", 0), 0u) << r.out;
}

// The variables the settings table refuses rather than warns of: each of
// them, unusable, ends the run before the program starts, with status 2 and
// one line saying why (a run that went on would lose what it was to read or
// keep). Every such row of the table has its case here.
TEST_F(BadInput, RefusedVariablesStopTheRunBeforeItStarts) {
    const std::string script = (dir_ / "s.script").string();
    write(script, "snap " + (dir_ / "started.png").string() + "\nkey alt+f4\n");
    const std::string missing = (dir_ / "no-such" / "file").string();
    const std::map<std::string, std::string> no_display = {
        {"VOVOREV_SCRIPT", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}};
    struct Case {
        platform::Setting setting;
        std::map<std::string, std::string> env;
        std::string err;
    };
    const Case cases[] = {
        {platform::Setting::script,
         {{"VOVOREV_SCRIPT", missing}},
         "script:0: cannot read " + missing + ": No such file or directory\n"},
        {platform::Setting::record,
         {{"VOVOREV_SCRIPT", script}, {"VOVOREV_RECORD", missing}},
         "vovorev: cannot write the recording " + missing + ": No such file or directory\n"},
        {platform::Setting::play,
         {{"VOVOREV_PLAY", missing}},
         "play:0: cannot read " + missing + ": No such file or directory\n"},
        {platform::Setting::video,
         {{"VOVOREV_VIDEO", (dir_ / "v.gif").string()}},
         "vovorev: a video (--video) is made of a scripted run: give --script too\n"},
        {platform::Setting::failures,
         {{"VOVOREV_FAILURES", (dir_ / "seen").string()}},
         "vovorev: the pictures of failed checks (--failures) are of a scripted run: give --script too\n"},
    };
    for (const platform::SettingRow& row : platform::setting_table()) {
        const auto c =
            std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.setting == row.setting; });
        EXPECT_EQ(c != std::end(cases), row.on_bad == platform::BadVariable::refuse) << row.variable;
        if (c == std::end(cases)) continue;
        SCOPED_TRACE(row.variable);
        std::map<std::string, std::string> env = c->env;
        env.insert(no_display.begin(), no_display.end());  // kept where the case names them
        const Outcome r = run(env);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c->err);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "started.png")) << "the program started";
        EXPECT_FALSE(fs::exists(dir_ / "v.gif"));
        EXPECT_FALSE(fs::exists(dir_ / "seen"));
    }
}

}  // namespace
