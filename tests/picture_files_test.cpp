// A script's snap where files go wrong: a path that is a FIFO, a device, a
// folder or a symbolic link; a disk that fills up; two runs writing one
// path at once; a hostile path in the message. Nothing is written through,
// removed or left half-written, and the message is one clean line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/program_runner.h"

namespace {

using namespace testing_program;
namespace fs = std::filesystem;

class PictureFiles : public ProgramRun {
protected:
};

// Each is refused at once (a FIFO without a reader would hold the run for
// good if it were opened), counts as a failed expectation, and is left as
// it was: the device is still a device, the link still a link, the file it
// points to untouched.
TEST_F(PictureFiles, ASnapPathThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    const fs::path outside = dir_ / "outside";
    fs::create_directory(outside);
    write(outside / "victim", "precious");
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;  // false: this system cannot make it here
        std::function<bool(const fs::path&)> unchanged;
    };
    const auto is_fifo = [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); };
    const auto victim_kept = [&](const fs::path& p) {
        return fs::is_symlink(p) && slurp(outside / "victim") == "precious" && !fs::exists(outside / "none");
    };
    const Case cases[] = {
        {"a FIFO nobody reads", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }, is_fifo},
        // As root this is what a real device would be (a private /dev/full).
        {"a device node", [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; },
         [](const fs::path& p) { return fs::is_character_file(fs::symlink_status(p)); }},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"a link to a file elsewhere",
         [&](const fs::path& p) { return symlink((outside / "victim").c_str(), p.c_str()) == 0; }, victim_kept},
        {"a link to nowhere yet",
         [&](const fs::path& p) { return symlink((outside / "none").c_str(), p.c_str()) == 0; }, victim_kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir_ / "snap.png";
        std::error_code ignored;
        fs::remove_all(target, ignored);
        if (!c.make(target)) {
            ASSERT_EQ(errno, EPERM) << "only a device node may be beyond this system's rights";
            continue;
        }
        const Outcome r = run_script("snap snap.png\nkey alt+f4\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "script:1: cannot write snap.png: it exists and is not a regular file\n");
        EXPECT_TRUE(c.unchanged(target));
        EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"outside", "snap.png"})) << "nothing else left";
        fs::remove_all(target, ignored);
    }
}

// A disk that fills up (here a file size limit, which fails the picture's
// write): the file that was there
// before keeps what it held, a new path is never made, nothing is left
// behind, and the message says why once.
TEST_F(PictureFiles, AFailedSnapLeavesNothingBehindAndRemovesNothing) {
    file_size_limit_ = 1000;
    write(dir_ / "kept.png", "the picture from before");
    const Outcome r = run_script("snap kept.png\nsnap new.png\nkey alt+f4\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "script:1: cannot write kept.png: File too large\n"
              "script:2: cannot write new.png: File too large\n");
    EXPECT_EQ(slurp(dir_ / "kept.png"), "the picture from before");
    EXPECT_EQ(left_in_folder(), std::vector<std::string>{"kept.png"});

    // Another picture (the maximised window with its menu open): said once,
    // all the same.
    const Outcome big = run_script("click 477 125\nclick 11 11\nsnap big.png\nkey esc\nkey alt+f4\n");
    EXPECT_EQ(big.status, 3);
    EXPECT_EQ(big.err, "script:3: cannot write big.png: File too large\n");
    EXPECT_EQ(left_in_folder(), std::vector<std::string>{"kept.png"});
}

// Two runs that snap one path over and over, at once, each a different
// screen: afterwards the path holds one run's whole picture, never a mix.
TEST_F(PictureFiles, TwoRunsWritingOneSnapPathLeaveOneWholePicture) {
    std::string normal_script, maximised_script = "click 477 125\n";
    for (int i = 0; i < 40; ++i) {
        normal_script += "snap shared.png\n";
        maximised_script += "snap shared.png\n";
    }
    write(dir_ / "normal.script", "snap normal.png\n" + normal_script + "key alt+f4\n");
    write(dir_ / "maximised.script", "click 477 125\nsnap maximised.png\n" + maximised_script + "key alt+f4\n");
    binary_ = "/bin/sh";
    const std::vector<std::string> both = {
        "-c",
        "\"$0\" --script normal.script & a=$!; \"$0\" --script maximised.script & b=$!; "
        "wait $a || exit 10; wait $b || exit 11",
        VOVOREV_BINARY};
    for (int trial = 0; trial < 15; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Outcome r = run({{"VOVOREV_SCRIPT", ""}}, "", both);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string shared = slurp(dir_ / "shared.png"), normal = slurp(dir_ / "normal.png"),
                          maximised = slurp(dir_ / "maximised.png");
        ASSERT_NE(normal, maximised);
        ASSERT_TRUE(shared == normal || shared == maximised)
            << "a picture neither run wrote (" << shared.size() << " bytes; the two are " << normal.size() << " and "
            << maximised.size() << ")";
    }
    EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"maximised.png", "maximised.script", "normal.png",
                                                          "normal.script", "shared.png"}));
}

// The path in the message goes through the cleaning every quoted input
// does: control bytes as \xNN, cut after 256 bytes, and said once.
TEST_F(PictureFiles, TheSnapMessageShowsAHostilePathCleanAndCut) {
    const std::string name = "a\x1b[2J\x07" + std::string(4200, 'p');
    const Outcome r = run_script("snap " + name + "\nkey alt+f4\n");
    EXPECT_EQ(r.status, 3);
    const std::string shown = "a\\x1b[2J\\x07" + std::string(256 - 6, 'p') + "...";
    EXPECT_EQ(r.err, "script:1: cannot write " + shown + ": File name too long\n");
}

}  // namespace
