// The built program in a real X window at scales 1 and 2, driven as a user
// drives it: xdotool moves and clicks the X pointer and types keys, the X
// server hands them to SDL, the host to the mouse driver and the BIOS
// keyboard, and what the program paints is read back from the window with
// xwd and checked against the same pixel tables as the headless tests.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/window_pixel_tables.h"
#include "tests/x_fixture.h"

using namespace xsession;
using namespace testing_program;
using namespace xsession::places;

namespace {

// The rows of a table whose description does not mention `skip`.
template <std::size_t N>
std::vector<PixelCheck> rows_without(const PixelCheck (&rows)[N], const std::string& skip) {
    std::vector<PixelCheck> kept;
    for (const PixelCheck& r : rows)
        if (std::string(r.what).find(skip) == std::string::npos) kept.push_back(r);
    return kept;
}

class XWindowInput : public XWindowAtScale {
protected:
    void SetUp() override {
        XWindowAtScale::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The arrow parked at the centre after every repaint must not hide a
        // pixel that is checked.
        ASSERT_FALSE(arrow_covers(kNormalPixels, kCentre.x, kCentre.y));
        ASSERT_FALSE(arrow_covers(kMaximisedPixels, kCentre.x, kCentre.y));
        ASSERT_FALSE(arrow_covers(kMinimisedPixels, kCentre.x, kCentre.y));
        start_program(GetParam());
    }

    void click(Spot s) const { XWindowAtScale::click(s.x, s.y); }
};

}  // namespace

TEST_P(XWindowInput, WindowHasTheScaleAskedForAndStartsNormal) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    program->geometry(wx, wy, ww, wh);
    EXPECT_EQ(ww, 640 * GetParam());
    EXPECT_EQ(wh, 480 * GetParam());
    expect_screen(kNormalPixels, "the normal state at start");
    EXPECT_EQ(program->errors(), "");
}

// A caption button shows pushed in while the mouse button is held and acts
// only on the release; each state change repaints, and the repaint puts the
// X pointer at the centre of the screen.
TEST_P(XWindowInput, CaptionButtonsThroughTheWindow) {
    expect_screen(kNormalPixels, "the normal state at start");

    move(kNormalMaximise.x, kNormalMaximise.y);
    program->xdotool({"mousedown", "1"});
    const PixelCheck pushed[] = {
        {467, 117, black, "maximise pushed in: black top-left"},
        {467, 133, white, "maximise pushed in: white bottom-left"},
    };
    expect_screen(pushed, "maximise held down");
    // Several of the feedback's 100 ms release checks pass while it is held.
    ASSERT_TRUE(await_trace("waited", 3, trace_count("waited"))) << "the held button's release checks";
    const std::vector<PixelCheck> still_normal = rows_without(kNormalPixels, "maximise");
    const Picture held = program->picture();
    EXPECT_EQ(joined(table_problems(held, still_normal.data(), still_normal.size(), at)), "")
        << "the window changed before the release";
    EXPECT_EQ(joined(table_problems(held, pushed, at)), "") << "the pushed-in look went before the release";
    program->xdotool({"mouseup", "1"});
    expect_screen(kMaximisedPixels, "maximised on the release");
    expect_pointer_at(kCentre.x, kCentre.y, "after maximising");

    struct Step {
        Spot press;
        const PixelCheck* rows;
        std::size_t n;
        const char* what;
    };
    const Step steps[] = {
        {kMaximisedRestore, kNormalPixels, std::size(kNormalPixels), "maximised -> normal"},
        {kNormalMinimise, kMinimisedPixels, std::size(kMinimisedPixels), "normal -> minimised"},
        {kMinimisedMaximise, kMaximisedPixels, std::size(kMaximisedPixels), "minimised -> maximised"},
        {kMaximisedMinimise, kMinimisedPixels, std::size(kMinimisedPixels), "maximised -> minimised"},
        {kMinimisedRestore, kNormalPixels, std::size(kNormalPixels), "minimised -> normal"},
    };
    for (const Step& s : steps) {
        click(s.press);
        const auto problems = program->await([&](const Picture& p) { return table_problems(p, s.rows, s.n, at); });
        EXPECT_TRUE(problems.empty()) << s.what << ":\n" << joined(problems);
        expect_pointer_at(kCentre.x, kCentre.y, s.what);
    }

    click(kNormalClose);
    EXPECT_EQ(program->wait_exit(kGuard), 0) << "the close button ends the program";
}

// Every key the program acts on, through SDL's key events and the host's
// table to BIOS scan codes: Alt+F1, N, X, R, M, Up, Esc, Alt+F4.
TEST_P(XWindowInput, SystemMenuKeysThroughTheWindow) {
    expect_screen(kNormalPixels, "the normal state at start");

    // Alt+F1 opens the menu at once.
    key("alt+F1");
    expect_screen(kNormalMenuOpen, "Alt+F1");

    key("n");
    expect_screen(kMinimisedPixels, "N minimises");
    click(kMinimisedIcon);
    expect_screen(kMinimisedMenuOpen, "the menu of the strip");
    key("x");
    expect_screen(kMaximisedPixels, "X maximises");
    click(kMaximisedIcon);
    expect_screen(kMaximisedMenuOpen, "the menu of the maximised window");
    key("r");
    expect_screen(kNormalPixels, "R restores");

    // With the left button held down (pressed where nothing reacts), the
    // icon stays pushed in and the panel waits for the button to come up.
    move(kNowhere.x, kNowhere.y);
    program->xdotool({"mousedown", "1"});
    key("alt+F1");
    expect_screen(kMenuWaitsForTheButton, "Alt+F1 with the button held");
    program->xdotool({"mouseup", "1"});
    expect_screen(kNormalMenuOpen, "the menu open again on the release");
    key("m");
    expect_screen(kNoticeShown, "M shows the notice");
    expect_screen(kNoticeGone, "the notice goes after half a second, the menu stays");

    // Up leaves the menu with its panel standing: the main loop takes
    // Alt+F1 again, which the open menu would not, and the menu it opens
    // answers Esc (the standing panel alone would not go away).
    key("Up");
    key("alt+F1");
    expect_screen(kNormalMenuOpen, "the menu after Up and Alt+F1");
    key("Escape");
    expect_screen(kNormalPixels, "Esc repaints the normal state");

    EXPECT_EQ(end_with_alt_f4(), 0) << "Alt+F4 ends the program";
    EXPECT_EQ(program->errors(), "");
}

// X pointer positions become driver positions by whole screen pixels: both
// window pixels of a screen pixel at scale 2 put the arrow on that pixel,
// and where the arrow was before shows the screen again.
TEST_P(XWindowInput, PointerLandsOnTheScreenPixelUnderIt) {
    expect_screen(kNormalPixels, "the normal state at start");
    const Spot spots[] = {{400, 250}, {401, 251}, {200, 300}, {136, 166}, {420, 240}};
    Spot was = kCentre;
    for (const Spot& s : spots)
        for (int sub = 0; sub < GetParam(); ++sub) {
            program->move_to_window_pixel(at.window_x(s.x) + sub, at.window_y(s.y) + sub);
            std::vector<PixelCheck> rows = arrow_tip_on_white(s.x, s.y);
            if (was.x != s.x || was.y != s.y) rows.push_back({was.x, was.y, white, "where the arrow was"});
            expect_screen(rows, "arrow at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + "), window pixel +" +
                                    std::to_string(sub));
            was = s;
        }
    expect_screen(kNormalPixels, "the normal state after the moves");
}

INSTANTIATE_TEST_SUITE_P(Scales, XWindowInput, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "scale" + std::to_string(i.param); });
