// A session played in the real window with --record, replayed headless by
// the same program: it ends with the program's status and every `screen`
// the recording names met. The session has each case where input comes
// while the program is not waiting for it (a key during the notice's half
// second, the release during the held button's checks, a burst of events
// that reach the window in one poll), and the recording is checked to have
// written each as the replay needs it.
#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace testing_program;
using namespace std::chrono_literals;

namespace {

struct Replayed {
    int status = -1;
    std::string err;
};

class XRecord : public XWindow {
protected:
    void SetUp() override {
        XWindow::SetUp();
        recording_ = ::testing::TempDir() + "vovorev-x-record-" + std::to_string(getpid()) + ".vsc";
        std::remove(recording_.c_str());
    }
    void TearDown() override {
        XWindow::TearDown();
        std::remove(recording_.c_str());
        std::remove((recording_ + ".replay").c_str());
    }

    void start_recording() { start_program(1, {{"VOVOREV_RECORD", recording_}}); }

    std::string recording() const {
        std::ifstream in(recording_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The built program headless under `script`: its status and standard error.
    Replayed replay(const std::string& script) const {
        const std::string file = recording_ + ".replay";
        std::ofstream(file, std::ios::binary) << script;
        const ToolRun run =
            x.tool({"sh", "-c", "VOVOREV_SCRIPT=\"$1\" \"$2\" 2>&1; echo \"status $?\"", "sh", file, VOVOREV_BINARY});
        Replayed r;
        const std::size_t at = run.out.rfind("status ");
        if (at == std::string::npos) return r;
        r.status = std::stoi(run.out.substr(at + 7));
        r.err = run.out.substr(0, at);
        return r;
    }

    // The program's events are all in the X server's queue before it runs
    // again, so that it takes them in one poll.
    template <typename Input>
    void as_one_burst(Input input) const {
        kill(program->pid(), SIGSTOP);
        input();
        kill(program->pid(), SIGCONT);
    }

    std::string recording_;
};

bool has(const std::string& text, const char* pattern) { return std::regex_search(text, std::regex(pattern)); }

// The number the last match of `pattern`'s group finds in `text` (0: none).
long last_number(const std::string& text, const char* pattern) {
    const std::regex numbers(pattern);
    long last = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), numbers), end; m != end; ++m) last = std::stol((*m)[1].str());
    return last;
}

int line_count(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST_F(XRecord, SessionInTheWindowReplaysExactly) {
    start_recording();
    if (HasFatalFailure()) return;
    expect_screen(kNormalPixels, "the normal state at start");

    // The menu from its icon, the pointer over its rows, then Move: the
    // notice, and Esc during its half second.
    click(143, 125);
    expect_screen(kNormalMenuOpen, "the menu open");
    move(200, 290);
    move(180, 200);
    const long waits = trace_count("wait");
    key("m");
    ASSERT_TRUE(await_trace("wait", 1, waits)) << "the notice's delay";
    key("Escape");
    expect_screen(kNormalPixels, "the menu gone after the notice");

    // Maximise held through several of its release checks, then released.
    move(kNormalMaximise.x, kNormalMaximise.y);
    program->xdotool({"mousedown", "1"});
    const long waited = trace_count("waited");
    ASSERT_TRUE(await_trace("waited", 3, waited)) << "the held button's release checks";
    program->xdotool({"mouseup", "1"});
    expect_screen(kMaximisedPixels, "maximised on the release");

    // Restore pressed and released and the pointer gone in one poll: the
    // restore button reads the pointer again, finds it elsewhere and does
    // nothing.
    as_one_burst([&] {
        move(kMaximisedRestore.x, kMaximisedRestore.y);
        program->xdotool({"click", "1"});
        move(300, 300);
    });
    std::this_thread::sleep_for(200ms);
    expect_screen(kMaximisedPixels, "still maximised after the burst");
    ASSERT_EQ(end_with_alt_f4(10s), 0) << program->errors();

    const std::string text = recording();
    EXPECT_TRUE(has(text, "after [0-9]+; key esc\n")) << "Esc during the notice:\n" << text;
    EXPECT_TRUE(has(text, "after [0-9]+; up\n")) << "the release during the checks:\n" << text;
    EXPECT_TRUE(has(text, "down; up; move 300 300\n")) << "the burst in one poll:\n" << text;
    EXPECT_TRUE(has(text, "\nwait [0-9]+; screen [0-9a-f]{16}; after [0-9]+; key alt\\+f4\n$")) << text;

    const Replayed replayed = replay(text);
    EXPECT_EQ(replayed.status, 0) << text << replayed.err;
    EXPECT_EQ(replayed.err, "");

    // The recording makes a video: several frames, the last held at least
    // the default 300 ms. (How wait lines become frame durations is checked
    // exactly, on a script of known waits, by the video tests.)
    const std::string file = recording_ + ".replay";
    const std::string gif = recording_ + ".gif", frames = recording_ + ".frames";
    std::filesystem::create_directory(frames);
    const std::string frame_lister = std::string(VOVOREV_SOURCE_DIR) + "/tests/gif_frames.py";
    const ToolRun video =
        x.tool({"sh", "-c", "VOVOREV_SCRIPT=\"$1\" \"$2\" --video \"$3\" && /usr/bin/python3 \"$4\" \"$3\" \"$5\"",
                "sh", file, VOVOREV_BINARY, gif, frame_lister, frames});
    const long last_frame = last_number(video.out, "frame [0-9]+ ([0-9]+)\n");
    EXPECT_EQ(video.status, 0) << video.out;
    EXPECT_TRUE(has(video.out, "frame 1 ")) << "more than one frame:\n" << video.out;
    EXPECT_GE(last_frame, 300) << video.out;
    std::remove(gif.c_str());
    std::filesystem::remove_all(frames);

    // One screen of the session other than it was: its line fails, status 3.
    std::smatch last;
    ASSERT_TRUE(std::regex_search(text, last, std::regex("screen ([0-9a-f]{16}); after [0-9]+; key alt\\+f4\n$")));
    std::string other = last[1].str();
    other[0] = other[0] == '0' ? '1' : '0';
    const Replayed spoilt =
        replay(std::regex_replace(text, std::regex(last[1].str() + "(; after [0-9]+; key alt\\+f4\n)$"), other + "$1"));
    EXPECT_EQ(spoilt.status, 3);
    EXPECT_EQ(spoilt.err, "script:" + std::to_string(line_count(text)) + ": screen is " + last[1].str() +
                              ", expected " + other + "\n");
}

// The desktop's close request ends the live run with status 0: the
// recording ends with `quit`, and so does its replay.
TEST_F(XRecord, WindowClosedByTheDesktopReplaysToItsEnd) {
    start_recording();
    if (HasFatalFailure()) return;
    CloseRequest request(x);
    std::string why;
    ASSERT_TRUE(request.prepare(program->window(), why)) << why;
    click(143, 125);
    expect_screen(kNormalMenuOpen, "the menu open");
    request.send();
    ASSERT_EQ(program->wait_exit(10s), 0) << program->errors();
    const std::string text = recording();
    EXPECT_TRUE(has(text, "quit\n$")) << text;
    const Replayed replayed = replay(text);
    EXPECT_EQ(replayed.status, 0) << text << replayed.err;
    EXPECT_EQ(replayed.err, "");
}

// Killed, the program leaves whole lines: a script that parses and replays
// as far as the session went, every screen met.
TEST_F(XRecord, KilledRecordingStillParses) {
    start_recording();
    if (HasFatalFailure()) return;
    click(143, 125);
    expect_screen(kNormalMenuOpen, "the menu open");
    move(200, 290);
    move(kNowhere.x, kNowhere.y);
    std::this_thread::sleep_for(200ms);
    kill(program->pid(), SIGKILL);
    program->wait_exit(10s);
    const std::string text = recording();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "a line cut short:\n" << text;
    EXPECT_TRUE(has(text, "move 200 290\n")) << text;
    const Replayed replayed = replay(text);
    EXPECT_EQ(replayed.status, 3) << text;
    EXPECT_EQ(replayed.err, "script ended while the program was running\n") << text;
}
