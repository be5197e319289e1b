// Starting and ending graphics against a host that can be told to fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/seam/host.h"
#include "tests/screen_helpers.h"

namespace {

// Runs initgraph and closegraph against a host that counts its opens and closes and can refuse to
// open with a given reason. The fixture installs it before each test and puts the previous host
// back afterwards; the tests look at the result code, its message, the counts and the screen.
// Reading graphresult also resets it, so the fixture reads it at both ends to keep a code from
// reaching another test.
struct ScriptedHost : platform::Host {
    bool fail = false;
    std::string reason;
    int opens = 0, closes = 0;
    bool open(std::string& why) override {
        ++opens;
        if (fail) why = reason;
        return !fail;
    }
    void close() override { ++closes; }
};

class GraphicsMode : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = platform::current_host();
        platform::set_host(&host_);
        graphresult();
    }
    void TearDown() override {
        // Closes graphics left open by a test that stopped early, while host_ is still installed.
        // A refused open is counted too, hence the check of fail.
        if (host_.opens > host_.closes && !host_.fail) closegraph();
        platform::set_host(previous_);
        graphresult();
    }
    ScriptedHost host_;
    platform::Host* previous_ = nullptr;
};

TEST_F(GraphicsMode, AFailedStartReportsNoDisplayWithTheHostsReason) {
    host_.fail = true;
    host_.reason = "cannot reach the X server";
    std::int16_t driver = 0, mode = -1;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(host_.opens, 1);
    EXPECT_FALSE(platform::graphics_open());
    // Kept in a variable because the next read gives grOk, and the message is looked up by code.
    const std::int16_t code = graphresult();
    EXPECT_EQ(code, grNoDisplay);
    EXPECT_EQ(graphresult(), grOk) << "read once, then reset";
    EXPECT_NE(std::string(grapherrormsg(code)).find("cannot reach the X server"), std::string::npos)
        << grapherrormsg(code);
    closegraph();
    EXPECT_EQ(host_.closes, 0) << "nothing was opened";
}

TEST_F(GraphicsMode, AGoodStartGivesABlackScreenAndTheStartingDrawingState) {
    platform::screen().clear(9);
    setcolor(4);
    setfillstyle(1, 2);
    settextstyle(1, 0, 0);
    setusercharsize(1, 2, 1, 2);

    std::int16_t driver = 0, mode = -1;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(platform::graphics_open());
    ASSERT_TRUE(testing_screen::screen_is(testing_screen::picture_of([](int, int) { return 0; })));

    bar(0, 0, 1, 1);
    EXPECT_EQ(platform::screen().at(1, 1), 15) << "solid fill in white";
    line(5, 0, 9, 0);
    EXPECT_EQ(platform::screen().at(9, 0), 15) << "white lines";
    outtextxy(20, 20, "H");  // the bitmap font: 'H' has its left column set
    EXPECT_EQ(platform::screen().at(20, 20), 15);

    closegraph();
    EXPECT_EQ(host_.closes, 1);
    EXPECT_FALSE(platform::graphics_open());
    closegraph();
    EXPECT_EQ(host_.closes, 1) << "a second closegraph closes nothing";
}

TEST_F(GraphicsMode, EveryCodeHasAMessage) {
    for (int code : {int(grOk), int(grNoDisplay), int(grInvalidFont), -99}) {
        SCOPED_TRACE(code);
        EXPECT_GT(std::string(grapherrormsg(std::int16_t(code))).size(), 5u);
    }
}

}  // namespace
