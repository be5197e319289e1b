// --failures DIR: every `screen` or `expect` that fails leaves the screen
// the check saw as DIR/line-K.png, named in its message, and the run goes
// on to its end, every failing line listed, status 3.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "platform/system/system.h"
#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_program::Outcome;
using testing_program::slurp;

class FailurePictures : public testing_program::ProgramRun {
protected:
    Outcome replay(const std::string& script, const std::vector<std::string>& options) {
        std::ofstream(dir_ / "s.vsc", std::ios::binary) << script;
        std::vector<std::string> args = {"--script", "s.vsc"};
        args.insert(args.end(), options.begin(), options.end());
        return run({}, "", args);
    }
};

// A picture's path as the program names it: the system's separator.
std::string in(const std::string& folder, const std::string& name) {
    return folder + platform::os::kPathSeparator + name;
}

// The hash a check saw, from its message.
std::string seen_hash(const std::string& err, int line) {
    std::smatch m;
    const std::regex seen("script:" + std::to_string(line) + ": screen is ([0-9a-f]{16})");
    return std::regex_search(err, m, seen) ? m[1].str() : "";
}

// A session that checks its screen at lines 2, 4 and 6 and snaps each
// screen there; the first run learns the true hashes, the second changes
// two of them.
TEST_F(FailurePictures, EveryFailedCheckKeepsTheScreenItSaw) {
    const std::string script =
        "move 40 40\n"
        "snap at-2.png; screen %2\n"
        "key alt+f1\n"
        "snap at-4.png; screen %4; expect 0 0 %c\n"
        "key x\n"
        "snap at-6.png; screen %6\n"
        "key alt+f4\n";
    auto with = [&](const std::string& h2, const std::string& h4, const std::string& colour, const std::string& h6) {
        std::string s = script;
        for (const auto& [mark, value] : {std::pair{"%2", h2}, {"%4", h4}, {"%c", colour}, {"%6", h6}})
            s.replace(s.find(mark), 2, value);
        return s;
    };
    const std::string zero = "0000000000000000";
    const Outcome learn = replay(with(zero, zero, "0", zero), {});
    const std::string h2 = seen_hash(learn.err, 2), h4 = seen_hash(learn.err, 4), h6 = seen_hash(learn.err, 6);
    ASSERT_FALSE(h2.empty() || h4.empty() || h6.empty()) << learn.err;

    // Line 4 fails twice (its hash and its pixel): one picture for the line.
    const Outcome run = replay(with(h2, zero, "15", "1234567890abcdef"), {"--failures", "seen"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "script:4: screen is " + h4 + ", expected " + zero + "; the screen seen is " +
                           in("seen", "line-4.png") + "\n" + "script:4: pixel (0, 0) is 0, expected 15\n" +
                           "script:6: screen is " + h6 + ", expected 1234567890abcdef; the screen seen is " +
                           in("seen", "line-6.png") + "\n");
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir_ / "seen")) kept.push_back(entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"line-4.png", "line-6.png"}));
    // Each is the snap of the same line, byte for byte.
    EXPECT_EQ(slurp(dir_ / "seen/line-4.png"), slurp(dir_ / "at-4.png"));
    EXPECT_EQ(slurp(dir_ / "seen/line-6.png"), slurp(dir_ / "at-6.png"));
    EXPECT_NE(slurp(dir_ / "at-4.png"), slurp(dir_ / "at-6.png"));
}

// A picture that cannot be kept is said as a snap's failure, after the
// check's own line; without a script there is nothing to check.
TEST_F(FailurePictures, APictureThatCannotBeWrittenAndNoScript) {
    std::ofstream(dir_ / "taken") << "a file, not a folder";
    const Outcome refused = replay("screen 0000000000000000\nkey alt+f4\n", {"--failures", "taken"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, "script:1: screen is " + seen_hash(refused.err, 1) +
                               ", expected 0000000000000000\nscript:1: cannot write " + in("taken", "line-1.png") +
                               ": it is not a folder\n");
    EXPECT_EQ(slurp(dir_ / "taken"), "a file, not a folder");
    const Outcome alone = run({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", {"--failures", "seen"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.err,
              "vovorev: the pictures of failed checks (--failures) are of a scripted run: give --script too\n");
    EXPECT_FALSE(fs::exists(dir_ / "seen"));
}

}  // namespace
