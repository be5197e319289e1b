// A recorded session played in the real window (--play): it ends on the
// session's last screen with every `screen` met, said on standard error,
// and the window carries on live; the user's input while it plays hands
// over at once; and with --record the new recording starts with the
// played session and replays whole headless.
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace testing_program;
using namespace std::chrono_literals;

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The session of tests/sessions (recorded in this window: the menu from
// the icon, its rows lit, Move's notice and Esc in its half second,
// Maximise held through its release checks), without its Alt+F4, and at
// `wait` milliseconds a step: it leaves the program running, maximised.
std::string session(int wait) {
    std::string text = file_text(VOVOREV_SOURCE_DIR "/tests/sessions/x-window-session.vsc");
    text = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
    return std::regex_replace(text, std::regex("wait [0-9]+;"), "wait " + std::to_string(wait) + ";");
}

std::vector<std::string> step_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

class XPlay : public XWindow {
protected:
    void SetUp() override {
        XWindow::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        base_ = ::testing::TempDir() + "vovorev-x-play-" + std::to_string(getpid());
        // The X pointer off the window, where it would meet the window as
        // it opens: the playback's only pointer is the session's.
        x.must({"xdotool", "mousemove", "1500", "1100"});
    }
    void TearDown() override {
        XWindow::TearDown();
        for (const char* end : {".vsc", ".rec.vsc", ".replay"}) std::remove((base_ + end).c_str());
    }

    void play(const std::string& text, Env env = {}) {
        std::ofstream(base_ + ".vsc", std::ios::binary) << text;
        start_program(1, std::move(env), {"--play", base_ + ".vsc"});
    }

    // The session with its second step due ten minutes after the first:
    // played until the menu its first step opens is on the screen.
    void play_first_step_of_a_long_session() {
        const std::string text = std::regex_replace(session(40), std::regex("wait 40; screen a38b5be66d924222"),
                                                    "wait 600000; screen a38b5be66d924222");
        play(text);
        if (HasFatalFailure()) return;
        expect_screen(kNormalMenuOpen, "the menu the first step opened");
    }

    // Waits (up to the guard) for standard error to hold `text`.
    bool await_said(const std::string& text) const {
        const auto give_up = Clock::now() + kGuard;
        while (program->errors().find(text) == std::string::npos) {
            if (Clock::now() > give_up) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::string base_;
};

}  // namespace

TEST_F(XPlay, PlaysToTheSessionsLastScreenEveryScreenMetThenAClickActsLive) {
    play(session(40));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(await_said("vovorev: the playback verified: 7 of 7 screens\n")) << program->errors();
    expect_screen(kMaximisedPixels, "the session's last screen: maximised");
    click(kMaximisedRestore.x, kMaximisedRestore.y);
    expect_screen(kNormalPixels, "restored by the live click");
    key("alt+F4");
    EXPECT_EQ(program->wait_exit(10s), 0);
    EXPECT_EQ(program->errors(), "vovorev: the playback verified: 7 of 7 screens\n");
}

// The second step is due a long time after the first: the user's key in
// between stops the playback there, and the program takes it live (Esc
// closes the menu the first step opened).
TEST_F(XPlay, TheUsersKeyWhilePlayingHandsOverAtOnce) {
    play_first_step_of_a_long_session();
    if (HasFatalFailure()) return;
    key("Escape");
    ASSERT_TRUE(await_said("\n")) << "no verdict";
    EXPECT_EQ(program->errors(),
              "vovorev: the playback verified: 1 of 7 screens; the user took over after line 3 of the session\n");
    expect_screen(kNormalPixels, "the menu closed by the user's Esc");
    key("alt+F4");
    EXPECT_EQ(program->wait_exit(10s), 0);
}

// A move of the pointer by the user hands over too (the program's own
// warps of the pointer, after each repaint, do not).
TEST_F(XPlay, TheUsersMoveWhilePlayingHandsOver) {
    play_first_step_of_a_long_session();
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(program->errors(), "") << "the playback stopped with no input from the user";
    move(200, 290);
    ASSERT_TRUE(await_said("\n")) << "no verdict";
    EXPECT_EQ(program->errors(),
              "vovorev: the playback verified: 1 of 7 screens; the user took over after line 3 of the session\n");
    key("alt+F4");
    EXPECT_EQ(program->wait_exit(10s), 0);
}

TEST_F(XPlay, PlayedUnderRecordTheRecordingStartsWithTheSessionAndReplaysWhole) {
    const std::string played = session(40);
    const std::string recording = base_ + ".rec.vsc";
    play(played, {{"VOVOREV_RECORD", recording}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(await_said("verified: 7 of 7 screens")) << program->errors();
    expect_screen(kMaximisedPixels, "the session's last screen");
    click(kMaximisedRestore.x, kMaximisedRestore.y);
    expect_screen(kNormalPixels, "restored live");
    key("alt+F4");
    ASSERT_EQ(program->wait_exit(10s), 0) << program->errors();

    const std::string text = file_text(recording);
    EXPECT_TRUE(std::regex_search(text, std::regex("\n# recorded on: x11; scale 1; keyboard qwertyuiop\n"))) << text;
    const std::vector<std::string> session_lines = step_lines(played), recorded = step_lines(text);
    ASSERT_GT(recorded.size(), session_lines.size()) << text;
    for (std::size_t i = 0; i < session_lines.size(); ++i)
        EXPECT_EQ(recorded[i], session_lines[i]) << "played step " << i + 1 << " not as played";
    EXPECT_TRUE(std::regex_search(text, std::regex("key alt\\+f4\n$"))) << text;

    const ToolRun replay =
        x.tool({"sh", "-c", "VOVOREV_SCRIPT=\"$1\" \"$2\" 2>&1; echo \"status $?\"", "sh", recording, VOVOREV_BINARY});
    EXPECT_NE(replay.out.find("status 0\n"), std::string::npos) << text << replay.out;
    EXPECT_EQ(replay.out, "status 0\n");
}
