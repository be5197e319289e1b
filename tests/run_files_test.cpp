// The files a run writes besides its snaps (the recording, the video) where
// files go wrong: an output that is the script or another output under
// another name, a path that is a FIFO, a device, a folder or a link, a run
// that never starts, a disk that fills up, a run killed in the middle of a
// long line; and how messages show bytes that are not printable text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/shown_text.h"
#include "tests/program_runner.h"

namespace {

using namespace testing_program;
namespace fs = std::filesystem;

constexpr const char* kScript = "click 300 300\nkey alt+f4\n";
constexpr const char* kRanOut = "script ended while the program was running\n";

class RunFiles : public ProgramRun {
protected:
    Outcome run_args(const std::vector<std::string>& args) { return run({{"VOVOREV_SCRIPT", ""}}, "", args); }
    // Every line ends with its line end: nothing was cut.
    static bool whole_lines(const std::string& text) { return text.empty() || text.back() == '\n'; }
};

// Each pair is refused before anything is opened, with one line naming
// both, and the script keeps its bytes.
TEST_F(RunFiles, AnOutputThatIsTheScriptOrAnotherOutputIsRefused) {
    write(dir_ / "s.vsc", kScript);
    fs::create_symlink("s.vsc", dir_ / "link.vsc");
    fs::create_hard_link(dir_ / "s.vsc", dir_ / "hard.vsc");
    const std::string here = dir_.string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--script", "s.vsc", "--record", "s.vsc"}, "vovorev: the recording s.vsc is the script s.vsc\n"},
        {{"--script", "s.vsc", "--record", "./s.vsc"}, "vovorev: the recording ./s.vsc is the script s.vsc\n"},
        {{"--script", "s.vsc", "--record", here + "/s.vsc"},
         "vovorev: the recording " + here + "/s.vsc is the script s.vsc\n"},
        {{"--script", "s.vsc", "--record", "link.vsc"}, "vovorev: the recording link.vsc is the script s.vsc\n"},
        {{"--script", "s.vsc", "--record", "hard.vsc"}, "vovorev: the recording hard.vsc is the script s.vsc\n"},
        {{"--script", "./s.vsc", "--video", "s.vsc"}, "vovorev: the video s.vsc is the script ./s.vsc\n"},
        {{"--script", "s.vsc", "--video", "o.gif", "--record", "o.gif"},
         "vovorev: the video o.gif is the recording o.gif\n"},
        {{"--script", "s.vsc", "--record", "x", "--trace", "./x"}, "vovorev: the trace ./x is the recording x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[3]);
        const Outcome r = run_args(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(slurp(dir_ / "s.vsc"), kScript);
        EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"hard.vsc", "link.vsc", "s.vsc"}));
    }
}

// A snap onto the video or the recording of its own run fails as a snap
// does (status 3), naming both; the outputs are made whole all the same.
TEST_F(RunFiles, ASnapOntoAnOutputOfItsRunFails) {
    write(dir_ / "s.vsc", "snap v.gif\nsnap ./r.vsc\nkey alt+f4\n");
    const Outcome r = run_args({"--script", "s.vsc", "--video", "v.gif", "--record", "r.vsc"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "script:1: cannot write v.gif: it is the video v.gif\n"
              "script:2: cannot write ./r.vsc: it is the recording r.vsc\n");
    EXPECT_EQ(slurp(dir_ / "v.gif").substr(0, 6), "GIF89a");
    EXPECT_EQ(slurp(dir_ / "r.vsc").rfind("# A session recorded by vovorev", 0), 0u);
}

// What is at an output's name and is no regular file is refused before the
// program starts and left as it was: nothing waits on a FIFO, nothing is
// written through a link or into a device.
TEST_F(RunFiles, AnOutputPathThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    write(dir_ / "s.vsc", kScript);
    fs::create_directory(dir_ / "outside");
    write(dir_ / "outside" / "victim", "precious");
    struct Kind {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
    };
    const auto victim_kept = [&](const fs::path& p) {
        return fs::is_symlink(p) && slurp(dir_ / "outside" / "victim") == "precious" &&
               !fs::exists(dir_ / "outside" / "none");
    };
    const Kind kinds[] = {
        {"a FIFO nobody reads", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"a link to a file", [&](const fs::path& p) { fs::create_symlink(dir_ / "outside" / "victim", p); },
         victim_kept},
        {"a link to nowhere", [&](const fs::path& p) { fs::create_symlink(dir_ / "outside" / "none", p); },
         victim_kept},
    };
    for (const char* option : {"--record", "--video"})
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(option) + ", " + k.what);
            const fs::path target = dir_ / "out";
            k.make(target);
            const Outcome r = run_args({"--script", "s.vsc", option, "out"});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, std::string("vovorev: cannot write the ") +
                                 (option == std::string("--record") ? "recording" : "video") +
                                 " out: it exists and is not a regular file\n");
            EXPECT_TRUE(k.unchanged(target));
            EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"out", "outside", "s.vsc"}));
            fs::remove_all(target);
        }
    // A device given by its own name, as a user would.
    for (const char* option : {"--record", "--video"}) {
        const Outcome r = run_args({"--script", "s.vsc", option, "/dev/full"});
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.err.find(" /dev/full: it exists and is not a regular file\n"), std::string::npos) << r.err;
    }
}

// A run that never starts (a script missing or wrong), and one whose video
// cannot be written whole: what was at the outputs' names stays as it was,
// and nothing is left beside them.
TEST_F(RunFiles, ARunThatFailsLeavesEarlierOutputsAsTheyWere) {
    write(dir_ / "r.vsc", "earlier recording");
    write(dir_ / "v.gif", "earlier video");
    write(dir_ / "bad.vsc", "jump\n");
    for (const char* script : {"none.vsc", "bad.vsc"}) {
        SCOPED_TRACE(script);
        const Outcome r = run_args({"--script", script, "--record", "r.vsc", "--video", "v.gif"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(slurp(dir_ / "r.vsc"), "earlier recording");
        EXPECT_EQ(slurp(dir_ / "v.gif"), "earlier video");
        EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"bad.vsc", "r.vsc", "v.gif"}));
    }
    // A full disk for the video (its first frame alone is larger).
    write(dir_ / "s.vsc", kScript);
    file_size_limit_ = 2000;
    const Outcome r = run_args({"--script", "s.vsc", "--video", "v.gif"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "script:0: cannot write v.gif: File too large\n");
    EXPECT_EQ(slurp(dir_ / "v.gif"), "earlier video");
    EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"bad.vsc", "r.vsc", "s.vsc", "v.gif"}));
}

// A still screen for longer than a video may be makes no video: a small
// script cannot fill a disk.
TEST_F(RunFiles, AVideoLongerThanItsLimitIsNotMade) {
    std::string waits;
    for (int i = 0; i < 20; ++i) waits += "wait 2147483647\n";
    write(dir_ / "s.vsc", waits + "key alt+f4\n");
    const Outcome r = run_args({"--script", "s.vsc", "--video", "v.gif"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "script:0: cannot write v.gif: it would be longer than a video may be (10 hours, 1 GiB)\n");
    EXPECT_EQ(left_in_folder(), std::vector<std::string>{"s.vsc"});
}

// A recording whose disk fills up ends the run with status 3, naming the
// file, and keeps only whole lines: it still replays as far as it got.
TEST_F(RunFiles, ARecordingOnAFullDiskEndsTheRunAndKeepsWholeLines) {
    std::string burst = "move 1 1";
    for (int i = 2; i < 600; ++i) burst += "; move " + std::to_string(i) + " 1";
    std::string script;
    for (int i = 0; i < 4; ++i) script += burst + "\n";
    write(dir_ / "s.vsc", script + "key alt+f4\n");
    file_size_limit_ = 20000;
    const Outcome r = run_args({"--script", "s.vsc", "--record", "r.vsc"});
    EXPECT_EQ(r.status, 3);
    // (The lines it never took are said as for any run cut short.)
    EXPECT_EQ(r.err.rfind("vovorev: cannot write the recording r.vsc: File too large\n", 0), 0u) << r.err;
    const std::string kept = slurp(dir_ / "r.vsc");
    EXPECT_TRUE(whole_lines(kept)) << kept.size() << " bytes";
    EXPECT_GT(kept.size(), 1000u);
    file_size_limit_ = 0;
    const Outcome replay = run_args({"--script", "r.vsc"});
    EXPECT_EQ(replay.status, 3);
    EXPECT_EQ(replay.err, kRanOut);
}

// A session longer than the old 4 MiB limit of scripts replays, every
// screen met.
TEST_F(RunFiles, ARecordingOver4MiBReplays) {
    std::string script;
    for (int i = 0; i < 90000; ++i) script += "move " + std::to_string(i % 640) + " " + std::to_string(i % 480) + "\n";
    write(dir_ / "s.vsc", script + "key alt+f4\n");
    const Outcome r = run_args({"--script", "s.vsc", "--record", "r.vsc"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(fs::file_size(dir_ / "r.vsc"), std::uintmax_t(4) << 20);
    const Outcome replay = run_args({"--script", "r.vsc"});
    EXPECT_EQ(replay.status, 0);
    EXPECT_EQ(replay.err, "");
}

// SIGTERM at fixed moments of a run that records long burst lines (some
// 9 KB each, more than a stdio buffer, so that a line written in pieces
// would be cut between them): the recording is whole lines, and replays
// every screen as far as it goes. tools/measure_kills.sh does the same at
// hundreds of random moments.
TEST_F(RunFiles, ARecordingKilledInALongLineKeepsWholeLines) {
    std::string burst = "move 1 1";
    for (int i = 2; i < 600; ++i) burst += "; move " + std::to_string(i % 640) + " " + std::to_string(i % 480);
    std::string script;
    for (int i = 0; i < 450; ++i) script += burst + "\n";
    write(dir_ / "s.vsc", script + "key alt+f4\n");
    int kept_some = 0;
    for (int trial = 0; trial < 40; ++trial) {
        // From the moment the recording has its first line: the run
        // records for some 60 ms.
        const int us = 1500 * trial;
        SCOPED_TRACE(std::to_string(us) + " us");
        const pid_t pid = fork();
        if (pid == 0) {
            signal(SIGTERM, SIG_DFL);
            if (chdir(dir_.c_str()) != 0) _exit(126);
            execl(VOVOREV_BINARY, VOVOREV_BINARY, "--script", "s.vsc", "--record", "r.vsc", nullptr);
            _exit(127);
        }
        const auto size = [&] {
            std::error_code none;
            const std::uintmax_t n = fs::file_size(dir_ / "r.vsc", none);
            return none ? 0 : n;
        };
        for (int i = 0; i < 50000 && size() < 1000; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by its signal";
        if (!fs::exists(dir_ / "r.vsc")) continue;  // killed before its first input
        const std::string kept = slurp(dir_ / "r.vsc");
        ASSERT_TRUE(whole_lines(kept)) << kept.size() << " bytes";
        if (kept.find("\nwait") != std::string::npos) ++kept_some;
        if (trial % 8 == 0) {  // a few replayed (each takes as long as its recording)
            const Outcome replay = run_args({"--script", "r.vsc"});
            EXPECT_TRUE(replay.status == 0 || replay.err == kRanOut) << replay.err;
        }
        fs::remove(dir_ / "r.vsc");
    }
    EXPECT_GT(kept_some, 20) << "most kills came while it recorded lines";
}

// A snap path as long as the system takes (PATH_MAX, 4,096 bytes with its
// end): its hidden file is named inside the folder held open, so it is no
// longer than the picture's own name.
TEST_F(RunFiles, ASnapPathAsLongAsTheSystemTakesIsWritten) {
    std::string folder;
    // Made and removed a level at a time: the whole path is longer than
    // the system takes from the test's own folder.
    std::vector<int> levels = {open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    std::vector<std::string> names;
    constexpr std::size_t kFolderBytes = 4085;  // with "p.png": 4,090 bytes
    while (folder.size() < kFolderBytes && levels.back() >= 0) {
        names.emplace_back(std::min<std::size_t>(200, kFolderBytes - folder.size() - 1), 'd');
        mkdirat(levels.back(), names.back().c_str(), 0700);
        levels.push_back(openat(levels.back(), names.back().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder += names.back() + "/";
    }
    ASSERT_GE(levels.back(), 0);
    const Outcome r = run_script("snap " + folder + "p.png\nkey alt+f4\n");
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
    struct stat st {};
    EXPECT_EQ(fstatat(levels.back(), "p.png", &st, 0), 0);
    EXPECT_GT(st.st_size, 1000);
    unlinkat(levels.back(), "p.png", 0);
    for (std::size_t i = names.size(); i-- > 0;) {
        close(levels[i + 1]);
        unlinkat(levels[i], names[i].c_str(), AT_REMOVEDIR);
    }
    close(levels[0]);
}

// The snaps' folder swapped for a symbolic link to another folder, and
// back, over and over while a run snaps into it: each snap is made, named
// and, when it fails, removed in the one folder it began in, so no hidden
// file is left in either.
TEST_F(RunFiles, ASnapFolderSwappedForALinkLeavesNoHiddenFileBehind) {
    fs::create_directory(dir_ / "real");
    fs::create_directory(dir_ / "other");
    std::string snaps;
    for (int i = 0; i < 300; ++i) snaps += "snap pictures/p.png\n";
    write(dir_ / "s.vsc", snaps + "key alt+f4\n");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const fs::path link = dir_ / "pictures";
        while (!done) {
            std::error_code e;
            fs::create_directory_symlink("real", link, e);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            fs::remove(link, e);
            fs::create_directory_symlink("other", link, e);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            fs::remove(link, e);
        }
    });
    const Outcome r = run_args({"--script", "s.vsc"});
    done = true;
    swapper.join();
    EXPECT_TRUE(r.status == 0 || r.status == 3) << r.err.substr(0, 300);
    for (const char* folder : {"real", "other"})
        for (const auto& e : fs::directory_iterator(dir_ / folder))
            EXPECT_EQ(e.path().filename(), "p.png") << "left in " << folder;
}

// Bytes that are no printable UTF-8 character are shown as \xNN, a raw C1
// byte (0x9B, an 8-bit CSI) too; a cut never splits a character.
TEST(ShownText, EscapesEveryByteThatIsNotPrintableUtf8AndCutsBetweenCharacters) {
    struct Case {
        std::string text;
        std::size_t most;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", 256, "plain"},
        {"a\x9b"
         "31mb",
         256, "a\\x9b31mb"},
        {"\xc2\x9b", 256, "\\xc2\\x9b"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", 256, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xc0\xaf", 256, "\\xc0\\xaf"},           // overlong '/'
        {"\xed\xa0\x80", 256, "\\xed\\xa0\\x80"},  // a surrogate
        {"\xe2\x82", 256, "\\xe2\\x82"},           // cut short at the end
        {"\xff\xfe", 256, "\\xff\\xfe"},
        {"ab\xe2\x82\xac", 4, "ab..."},  // the euro sign would be cut
        {"ab\xe2\x82\xac", 5, "ab\xe2\x82\xac"},
        {"\x1b[2J\x7f", 256, "\\x1b[2J\\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::shown_text(c.text, c.most, true), c.shown) << c.text;
    EXPECT_EQ(platform::shown_text("caf\xc3\xa9", 256, false), "caf\\xc3\\xa9");
}

}  // namespace
