// The words for what is on the screen, through the built program: a script
// walks every change that has words and checks each with `said`, and
// --announce prints the same words, one line a change, nothing twice.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/program_runner.h"

using namespace testing_program;

namespace {

struct Step {
    const char* input;  // script lines
    const char* said;   // the last words after them
    bool new_words;     // false: the step changes nothing that has words
};

// From the start (the normal window, the arrow at the centre of the screen)
// through every text: the three states, each state's menu, the lit items,
// the notice, the three ways the menu closes without a new state.
constexpr Step kWalk[] = {
    {"key alt+f1", "System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it.", true},
    {"move 200 165", "Restore, unavailable.", true},
    {"key r", "Restore, unavailable.", false},  // unavailable here: ignored
    {"move 200 200", "Move, unavailable.", true},
    {"move 200 260", "Minimize.", true},
    {"key m", "Undefined Function.", true},
    {"key esc", "System menu closed.", true},
    {"key alt+f1", "System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it.", true},
    {"key x", "Window maximised.", true},
    {"key alt+f1", "System menu open. Available: Restore R, Minimize N, Close C. Esc closes it.", true},
    {"key s", "Undefined Function.", true},
    {"key r", "Window restored.", true},
    {"key alt+f1", "System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it.", true},
    {"key n", "Window minimised to a strip at the bottom of the screen.", true},
    {"move 10 10\nkey alt+f1", "System menu open. Available: Restore R, Maximize X, Close C. Esc closes it.", true},
    {"key up", "System menu open. Available: Restore R, Maximize X, Close C. Esc closes it.", false},
    {"key esc", "System menu closed.", true},
    {"click 311 460", "Window restored.", true},
    {"key alt+f1", "System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it.", true},
    {"key up", "System menu closed. Its panel stays on the screen.", true},
    {"click 477 125", "Window maximised.", true},
    {"key alt+f1", "System menu open. Available: Restore R, Minimize N, Close C. Esc closes it.", true},
    {"click 11 11", "System menu closed.", true},
    {"click 605 11", "Window restored.", true},
};

std::string walk_script() {
    std::string text;
    for (const Step& s : kWalk) text += std::string(s.input) + "\nsaid \"" + s.said + "\"\n";
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

class SaidWords : public ProgramRun {
protected:
    Outcome announced(const std::string& script) {
        const auto path = dir_ / "said.script";
        std::ofstream(path, std::ios::binary) << script;
        return run({{"VOVOREV_SCRIPT", path.string()}}, "", {"--announce"});
    }
};

TEST_F(SaidWords, EveryChangeIsSaidOnceAndCheckedBySaid) {
    const Outcome o = announced(walk_script() + "key alt+f4\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    std::vector<std::string> expected;
    for (const Step& s : kWalk)
        if (s.new_words) expected.emplace_back(s.said);
    expected.emplace_back("The program ended with status 0.");
    EXPECT_EQ(lines_of(o.out), expected);
}

// However the program ends, its end is the last thing said, and the menu
// that chose Close is not said to close.
TEST_F(SaidWords, TheEndIsSaidAlone) {
    struct Case {
        const char* how;
        const char* script;
        const char* before;  // the last line said before the end
    } cases[] = {
        {"Alt+F4", "key alt+f4\n", nullptr},
        {"the close button", "click 500 125\n", nullptr},
        {"Close in the menu", "key alt+f1\nkey c\n",
         "System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it."},
        {"the menu's row (lit on the way)", "key alt+f1\nclick 200 330\n", "Close."},
        {"quit", "click 477 125\nquit\n", "Window maximised."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const Outcome o = announced(c.script);
        EXPECT_EQ(o.status, 0) << o.err;
        const std::vector<std::string> lines = lines_of(o.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "The program ended with status 0.");
        if (c.before == nullptr)
            EXPECT_EQ(lines.size(), 1u);
        else
            EXPECT_EQ(lines.end()[-2], c.before);
    }
}

TEST_F(SaidWords, SaidFailsLikeExpectAndIsReadStrictly) {
    struct Case {
        const char* script;
        int status;
        const char* message;
    } cases[] = {
        {"said \"Window maximised.\"\nkey alt+f4\n", 3,
         "script:1: nothing was said yet, expected \"Window maximised.\"\n"},
        {"click 477 125\nsaid \"Window  maximised.\"\nkey alt+f4\n", 3,
         "script:2: said \"Window maximised.\", expected \"Window  maximised.\"\n"},
        {"click 477 125\nsaid \"Window maximised.\" ; key alt+f4\n", 0, ""},
        {"said Window maximised.\n", 2, "script:1: the text of said goes in double quotes\n"},
        {"said\n", 2, "script:1: expected 'said \"TEXT\"'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome o = run_script(c.script);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.message);
        EXPECT_EQ(o.out, "");  // said only with --announce
    }
}
