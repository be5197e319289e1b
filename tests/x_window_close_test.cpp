// Closing the real window: the window manager's close request and SIGTERM
// end the program with status 0 at once from wherever it is waiting, in
// the main loop, in the open menu, in the feedback of a held caption button
// and in the half-second notice.
//
// "At once" is a limit of 200 ms from the request to the end of the
// process, measured generously: from just before the helper sends the
// request (its Python already started and connected) to when this test sees
// the process gone, polled every millisecond.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace std::chrono_literals;

namespace {

constexpr auto kCloseLimit = 200ms;

// Settings of the timed runs. Under AddressSanitizer the leak checker scans
// the heap at exit for well over 100 ms: the sanitizer's time, not the
// program's, so it is left out of these runs (the program's other runs in
// the tests still check for leaks).
Env timed_settings() {
#if defined(__SANITIZE_ADDRESS__)
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {{"ASAN_OPTIONS", std::string(asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
                                 "detect_leaks=0"}};
#else
    return {};
#endif
}

class XWindowClose : public XWindow {
protected:
    // Where the program waits when the close comes.
    struct Place {
        const char* what;
        std::function<void()> reach;
        bool notice = false;  // the close must come during the notice
    };

    void open_menu() {
        key("alt+F1");
        expect_screen(kNormalMenuOpen, "the menu open");
    }

    std::vector<Place> places() {
        const PixelCheck held[] = {{467, 117, black, "maximise pushed in"}};
        return {
            {"main loop", [this] { expect_screen(testing_program::kNormalPixels, "the normal state"); }},
            {"open menu", [this] { open_menu(); }},
            {"caption button held",
             [this, held] {
                 move(kNormalMaximise.x, kNormalMaximise.y);
                 program->xdotool({"mousedown", "1"});
                 expect_screen(held, "maximise held down");
             }},
            {"notice",
             [this] {
                 open_menu();
                 notice_from_ = Clock::now();
                 key("m");
                 expect_screen(kNoticeShown, "the notice");
             },
             true},
        };
    }

    // Reaches `place`, ends the program by the close request or SIGTERM,
    // and checks how it ended.
    void close_from(const Place& place, bool by_request) {
        const char* how = by_request ? "the close request" : "SIGTERM";
        start_program(1, timed_settings());
        if (HasFatalFailure()) return;
        CloseRequest request(x);
        std::string why;
        if (by_request) {
            ASSERT_TRUE(request.prepare(program->window(), why)) << why;
        }
        place.reach();
        Clock::time_point sent = Clock::now();
        if (by_request)
            sent = request.send();
        else
            kill(program->pid(), SIGTERM);
        Clock::time_point ended;
        const int status = program->wait_exit(5s, &ended);
        // A button held down stays down in the X server after the program.
        program->xdotool({"mouseup", "1"});
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(ended - sent);
        EXPECT_EQ(status, 0) << how << " from the " << place.what << "\n" << program->errors();
        if (status != 0) return;
        EXPECT_LE(took, kCloseLimit) << how << " from the " << place.what << " took " << took.count() << " us";
        // The notice lasts 500 ms from its key at the earliest: an end
        // before that came during the notice, not after it.
        if (place.notice) {
            EXPECT_LT(ended - notice_from_, 500ms) << how << ": the program ended only after the notice";
        }
        EXPECT_EQ(program->errors(), "") << how << " from the " << place.what;
    }

    Clock::time_point notice_from_;
};

}  // namespace

TEST_F(XWindowClose, CloseRequestEndsTheProgramAtOnceFromEveryWait) {
    for (const Place& place : places()) close_from(place, true);
}

TEST_F(XWindowClose, SigtermEndsTheProgramAtOnceFromEveryWait) {
    for (const Place& place : places()) close_from(place, false);
}
