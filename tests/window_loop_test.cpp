// The window loop that the SDL and Win32 backends share, run over a fake
// backend that records what the loop asks of it: the first frame waiting
// for the program to wait, a pointer reset held until a frame is out, the
// sleep only once the program waits, delay() sleeping no longer than the
// time left, and the trace.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/hosts/window/window_loop.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"

namespace {

using platform::screen;

// Records each hook the loop calls, in order: "pump", "present", "block N",
// "move X Y", "first frame".
class FakeWindow final : public platform::WindowLoop {
public:
    std::vector<std::string> calls;
    bool shows_nothing = false;  // minimised: a present puts no pixels out
    int presents() const { return count("present"); }
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

private:
    bool open_window(std::string&) override {
        frames().fit(640, 480);
        return true;
    }
    void close_window() override {}
    bool pump_events() override {
        calls.push_back("pump");
        return false;
    }
    void present_frame() override {
        calls.push_back("present");
        if (frames().take().send != platform::FrameSend::nothing && !shows_nothing) presented();
    }
    void block(int timeout_ms) override { calls.push_back("block " + std::to_string(timeout_ms)); }
    void move_pointer_to(int x, int y) override {
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void first_frame_shown() override { calls.push_back("first frame"); }
};

class WindowLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VOVOREV_BUSY_POLL");
        unsetenv("VOVOREV_TRACE");
        platform::reset_drawing_state();
        screen().clear(0);
        platform::mouse().reset();
    }
    void TearDown() override {
        window.close();
        unsetenv("VOVOREV_TRACE");
        unsetenv("VOVOREV_BUSY_POLL");
    }
    void open() {
        std::string why;
        ASSERT_TRUE(window.open(why)) << why;
    }
    FakeWindow window;
};

TEST_F(WindowLoopTest, TheFirstFrameWaitsForTheProgramToWaitAndThenFinishesTheSetUp) {
    open();
    screen().fill(0, 0, 99, 99, 3);
    for (int i = 0; i < 50; ++i) window.poll(false);
    EXPECT_EQ(window.presents(), 0) << "a busy program's first frames are not shown";
    window.poll(true);
    ASSERT_GE(window.calls.size(), 3u);
    const std::vector<std::string> first(window.calls.end() - 3, window.calls.end());
    // Presented, set up, then asleep until an event (no limit), then the
    // event taken.
    EXPECT_EQ(window.count("first frame"), 1);
    EXPECT_EQ(window.calls[window.calls.size() - 4], "present");
    EXPECT_EQ(first, (std::vector<std::string>{"first frame", "block -1", "pump"}));
    window.poll(true);
    EXPECT_EQ(window.count("first frame"), 1) << "the set-up is done once";
    EXPECT_EQ(window.presents(), 1) << "nothing changed: nothing presented";
}

TEST_F(WindowLoopTest, APointerResetWaitsForAFrameToBeOutAndIsDoneOnce) {
    open();
    window.pointer_reset(100, 200);
    // A window that has shown nothing yet (minimised as it opened) does not
    // know where it is shown.
    window.shows_nothing = true;
    window.poll(true);
    window.wait(1);
    EXPECT_EQ(window.count("move 100 200"), 0) << "before any frame was out";
    window.shows_nothing = false;
    screen().plot(1, 1, 2);
    for (int i = 0; i < 10; ++i) window.poll(false);
    EXPECT_EQ(window.count("move 100 200"), 0) << "before the first frame";
    window.poll(true);
    EXPECT_EQ(window.count("move 100 200"), 1);
    // Once set up, a reset waits for the next frame or sleep.
    window.pointer_reset(5, 6);
    EXPECT_EQ(window.count("move 5 6"), 0);
    window.poll(true);
    window.poll(true);
    EXPECT_EQ(window.count("move 5 6"), 1);
}

TEST_F(WindowLoopTest, BusyPollingNeverSleepsAndPumpsOnEveryPoll) {
    setenv("VOVOREV_BUSY_POLL", "1", 1);
    open();
    for (int i = 0; i < 20; ++i) window.poll(i % 2 == 0);
    window.wait(3);
    for (const std::string& c : window.calls) EXPECT_NE(c.rfind("block", 0), 0u) << c;
    EXPECT_GE(window.count("pump"), 21) << "every poll pumps, and the delay pumps too";
    EXPECT_GE(window.presents(), 1) << "busy polling shows the first frame at once";
}

TEST_F(WindowLoopTest, ADelaySleepsNoLongerThanTheTimeLeftAndIsTraced) {
    const std::string trace = ::testing::TempDir() + "window-loop-" + std::to_string(getpid()) + ".trace";
    setenv("VOVOREV_TRACE", trace.c_str(), 1);
    open();
    screen().fill(0, 0, 9, 9, 5);
    window.wait(30);
    bool blocked = false;
    for (const std::string& c : window.calls)
        if (c.rfind("block ", 0) == 0) {
            blocked = true;
            const int ms = std::stoi(c.substr(6));
            EXPECT_GE(ms, 1);
            EXPECT_LE(ms, 30);
        }
    EXPECT_TRUE(blocked);
    EXPECT_EQ(window.calls.front(), "present") << "what was drawn is shown before the delay";
    window.close();
    std::ifstream in(trace);
    std::vector<std::string> words;
    std::string word;
    long long stamp = 0, last = 0;
    while (in >> word >> stamp) {
        words.push_back(word);
        EXPECT_GE(stamp, last) << word;
        last = stamp;
    }
    EXPECT_EQ(words, (std::vector<std::string>{"start", "present", "wait", "waited"}));
    std::remove(trace.c_str());
}

// Each write is checked as it is made (not only when the trace is
// closed), and the first error is said once.
TEST_F(WindowLoopTest, ATraceThatCannotBeWrittenIsSaidOnceAtItsFirstWrite) {
    setenv("VOVOREV_TRACE", "/dev/full", 1);
    ::testing::internal::CaptureStderr();
    open();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vovorev: cannot write the trace file /dev/full: No space left on device\n");
    ::testing::internal::CaptureStderr();
    window.wait(1);
    window.poll(true);
    window.close();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
