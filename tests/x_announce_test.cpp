// --announce in the real window: each change of the screen the keys make is
// one line on standard output, as it happens, in the words a headless run
// says (tests/said_words_test.cpp has every text).
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace testing_program;

TEST_F(XWindow, AnnounceSaysEachChangeOnALineOfItsOwn) {
    start_program(1, {}, {"--announce"});
    expect_screen(kNormalPixels, "the normal state at start");
    // Off the menu's rows, so that opening it lights nothing.
    move(kCentre.x, kCentre.y);
    const auto said = [&] {
        std::ifstream in(program->folder() / "stdout", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Each line is on standard output while the program runs.
    const auto await_said = [&](const std::string& text) {
        const auto give_up = std::chrono::steady_clock::now() + kGuard;
        while (said() != text && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(said(), text);
    };
    const std::string open = "System menu open. Available: Minimize N, Maximize X, Close C. Esc closes it.\n";
    key("alt+F1");
    await_said(open);
    key("x");
    await_said(open + "Window maximised.\n");
    key("alt+F1");
    await_said(open +
               "Window maximised.\nSystem menu open. Available: Restore R, Minimize N, Close C. Esc closes it.\n");
    key("Escape");
    expect_screen(kMaximisedPixels, "Esc repaints the maximised state");
    EXPECT_EQ(end_with_alt_f4(), 0);
    EXPECT_EQ(said(),
              open +
                  "Window maximised.\nSystem menu open. Available: Restore R, Minimize N, Close C. Esc closes it.\n"
                  "System menu closed.\nThe program ended with status 0.\n");
    EXPECT_EQ(program->errors(), "");
}
