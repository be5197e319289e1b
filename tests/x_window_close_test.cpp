// Closing the real window: the window manager's close request and SIGTERM
// end the program with status 0 at once from wherever it is waiting, in
// the main loop, in the open menu, in the feedback of a held caption button
// and in the half-second notice.
//
// "At once" is told by the order of what the program did, from its trace
// file: the close is the last thing it handled (nothing drawn or presented
// after it), and a close that came during the notice ended the notice's
// wait before its time was up. How long closing takes is measured by
// tools/, not asserted here.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace std::chrono_literals;

namespace {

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
        start_program(1);
        if (HasFatalFailure()) return;
        CloseRequest request(x);
        std::string why;
        if (by_request) {
            ASSERT_TRUE(request.prepare(program->window(), why)) << why;
        }
        place.reach();
        if (by_request)
            request.send();
        else
            kill(program->pid(), SIGTERM);
        const int status = program->wait_exit(5s);
        // A button held down stays down in the X server after the program.
        program->xdotool({"mouseup", "1"});
        EXPECT_EQ(status, 0) << how << " from the " << place.what << "\n" << program->errors();
        EXPECT_EQ(program->errors(), "") << how << " from the " << place.what;
        const std::vector<std::string> events = trace_events();
        ASSERT_FALSE(events.empty()) << how << " from the " << place.what << ": no trace";
        EXPECT_EQ(events.back(), "quit") << how << " from the " << place.what
                                         << ": the program went on after the close";
        if (place.notice) {
            // The notice's wait began, and the close ended it: no "waited".
            const auto wait = std::find(events.rbegin(), events.rend(), "wait");
            ASSERT_NE(wait, events.rend()) << how << ": the notice never waited";
            EXPECT_EQ(std::find(events.rbegin(), wait, "waited"), wait)
                << how << ": the program ended only after the notice";
        }
    }
};

}  // namespace

TEST_F(XWindowClose, CloseRequestEndsTheProgramAtOnceFromEveryWait) {
    for (const Place& place : places()) close_from(place, true);
}

TEST_F(XWindowClose, SigtermEndsTheProgramAtOnceFromEveryWait) {
    for (const Place& place : places()) close_from(place, false);
}
