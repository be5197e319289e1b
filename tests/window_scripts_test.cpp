// The built program driven through scripts, as a reviewer drives it: each
// window state reached by its caption buttons or the menu must show the same
// named pixels as the in-process tables, and every way between the states
// and out of the program must work from each state.
#include <gtest/gtest.h>

#include <string>

#include "tests/program_runner.h"
#include "tests/window_pixel_tables.h"

using namespace testing_program;

namespace {

// `expect` lines for the rows of a table, leaving out those whose description
// contains `skip`.
template <std::size_t N>
std::string expect_lines(const PixelCheck (&rows)[N], const std::string& skip = "") {
    std::string text;
    for (const PixelCheck& row : rows)
        if (skip.empty() || std::string(row.what).find(skip) == std::string::npos)
            text += "expect " + std::to_string(row.x) + " " + std::to_string(row.y) + " " + std::to_string(row.colour) +
                    "  # " + row.what + "\n";
    return text;
}

const std::string kNormal = expect_lines(kNormalPixels);
const std::string kMaximised = expect_lines(kMaximisedPixels);
const std::string kMinimised = expect_lines(kMinimisedPixels);

// The caption buttons of each state, and the system-menu icon.
struct Buttons {
    const char* minimise;
    const char* maximise;
    const char* close;
    const char* icon;
};
constexpr Buttons kNormalButtons = {"456 125", "477 125", "500 125", "143 125"};
constexpr Buttons kMaximisedButtons = {"584 11", "605 11", "628 11", "11 11"};
constexpr Buttons kMinimisedButtons = {"311 460", "332 460", "355 460", "225 460"};

std::string click(const char* where) { return std::string("click ") + where + "\n"; }

}  // namespace

class WindowScripts : public ProgramRun {};

TEST_F(WindowScripts, EveryStateByItsButtonsShowsItsPixels) {
    struct Case {
        const char* what;
        std::string script;
    } cases[] = {
        {"start", kNormal},
        {"normal -> maximised", click(kNormalButtons.maximise) + kMaximised},
        {"normal -> minimised", click(kNormalButtons.minimise) + kMinimised},
        {"maximised -> normal", click(kNormalButtons.maximise) + click(kMaximisedButtons.maximise) + kNormal},
        {"maximised -> minimised", click(kNormalButtons.maximise) + click(kMaximisedButtons.minimise) + kMinimised},
        {"minimised -> normal", click(kNormalButtons.minimise) + click(kMinimisedButtons.minimise) + kNormal},
        {"minimised -> maximised", click(kNormalButtons.minimise) + click(kMinimisedButtons.maximise) + kMaximised},
    };
    for (const Case& c : cases) {
        const Outcome r = run_script(c.script + "key alt+f4\n");
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

TEST_F(WindowScripts, CloseButtonEndsTheProgramFromEveryState) {
    const std::string cases[] = {
        click(kNormalButtons.close),
        click(kNormalButtons.maximise) + click(kMaximisedButtons.close),
        click(kNormalButtons.minimise) + click(kMinimisedButtons.close),
    };
    for (const std::string& script : cases) {
        const Outcome r = run_script(script);
        EXPECT_EQ(r.status, 0) << script << r.err;
        EXPECT_EQ(r.err, "") << script;
    }
    // The close button waits for the release: a press alone ends nothing.
    const Outcome held = run_script("move 500 125\ndown\n");
    EXPECT_EQ(held.status, 3);
    EXPECT_EQ(held.err, "script ended while the program was running\n");
}

TEST_F(WindowScripts, MenuItemsAndKeysFromEveryState) {
    struct Case {
        const char* what;
        std::string script;
        int status;
    } cases[] = {
        // Normal state: Maximize by its row, Minimize by its key, Close by its row.
        {"normal, Maximize row", click(kNormalButtons.icon) + click("200 290") + kMaximised, 0},
        {"normal, N", click(kNormalButtons.icon) + "key n\n" + kMinimised, 0},
        {"normal, Restore ignored", click(kNormalButtons.icon) + click("200 175") + "key esc\n" + kNormal, 0},
        {"normal, Esc", click(kNormalButtons.icon) + "key esc\n" + kNormal, 0},
        // Maximised: Restore by its key, Minimize by its row.
        {"maximised, R", click(kNormalButtons.maximise) + click(kMaximisedButtons.icon) + "key r\n" + kNormal, 0},
        {"maximised, Minimize row",
         click(kNormalButtons.maximise) + click(kMaximisedButtons.icon) + click("60 150") + kMinimised, 0},
        // Minimised: the menu opens above the strip; Restore by its row, X by key.
        {"minimised, Restore row",
         click(kNormalButtons.minimise) + click(kMinimisedButtons.icon) + click("280 250") + kNormal, 0},
        {"minimised, X", click(kNormalButtons.minimise) + click(kMinimisedButtons.icon) + "key x\n" + kMaximised, 0},
        {"minimised, Esc", click(kNormalButtons.minimise) + click(kMinimisedButtons.icon) + "key esc\n" + kMinimised,
         0},
    };
    for (const Case& c : cases) {
        const Outcome r = run_script(c.script + "key alt+f4\n");
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, "") << c.what;
    }
    // Close from the menu in each state, by its row, by C and by Alt+F4.
    const std::string closes[] = {
        click(kNormalButtons.icon) + "move 200 330\ndown\n",  // items act on the press
        click(kNormalButtons.icon) + "key c\n",
        click(kNormalButtons.maximise) + click(kMaximisedButtons.icon) + "key alt+f4\n",
        click(kNormalButtons.minimise) + click(kMinimisedButtons.icon) + "key shift+c\n",
    };
    for (const std::string& script : closes) {
        const Outcome r = run_script(script);
        EXPECT_EQ(r.status, 0) << script << r.err;
        EXPECT_EQ(r.err, "") << script;
    }
}

// A double click on the icon opens the menu with its first press and
// dismisses it with its second, leaving the window as it was; only the icon
// keeps the raised look of its feedback (black bottom-left corner).
TEST_F(WindowScripts, DoubleClickOnTheIconOpensAndCloses) {
    const Outcome r = run_script(click(kNormalButtons.icon) + click(kNormalButtons.icon) +
                                 expect_lines(kNormalPixels, "icon") + "expect 138 133 0\nkey alt+f4\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// A click counts only where it is made: after a click where no control is,
// moving the pointer onto the icon or a caption button and resting there does
// nothing in any state, also when the button is released over the control.
// (A close would end the run with lines left; a state change or an open menu
// would fail the state's pixels.)
TEST_F(WindowScripts, AClickCountsOnlyWhereItIsMade) {
    struct State {
        const char* name;
        std::string reach;
        const std::string& pixels;
        Buttons buttons;
    } states[] = {
        {"normal", "", kNormal, kNormalButtons},
        {"maximised", click(kNormalButtons.maximise), kMaximised, kMaximisedButtons},
        {"minimised", click(kNormalButtons.minimise), kMinimised, kMinimisedButtons},
    };
    for (const State& st : states) {
        for (const char* target : {st.buttons.minimise, st.buttons.maximise, st.buttons.close, st.buttons.icon}) {
            const std::string moved = std::string("move ") + target + "\nmove " + target + "\n";
            for (const std::string& stray : {click("320 300") + moved, "move 320 300\ndown\n" + moved + "up\n"}) {
                const Outcome r = run_script(st.reach + stray + st.pixels + "key alt+f4\n");
                EXPECT_EQ(r.status, 0) << st.name << ", " << stray << r.err;
                EXPECT_EQ(r.err, "") << st.name << ", " << stray;
            }
        }
    }
}

// Alt+F1 opens the menu at once in every state, with no mouse input at all:
// the panel is there and the icon raised again when the key's step is over.
// A click made before, on what becomes a menu row, chooses nothing.
TEST_F(WindowScripts, AltF1OpensTheMenuAtOnce) {
    struct Case {
        const char* what;
        std::string script;
    } cases[] = {
        {"normal",
         "key alt+f1\nexpect 134 156 15\nexpect 140 160 7\nexpect 138 117 15\nexpect 148 133 0\nkey esc\n" + kNormal},
        {"maximised", "key alt+f1\nkey x\n" + kMaximised +
                          "key alt+f1\nexpect 2 42 15\nexpect 8 46 7\nexpect 6 3 15\nexpect 16 19 0\nkey esc\n" +
                          kMaximised},
        {"minimised", "key alt+f1\nkey n\n" + kMinimised +
                          "key alt+f1\nexpect 216 236 15\nexpect 222 240 7\nexpect 220 452 15\nexpect 230 468 0\n"
                          "key esc\n" +
                          kMinimised},
        {"normal, a click on the Maximize row before",
         click("200 290") + "key alt+f1\nexpect 134 156 15\nexpect 140 160 7\nkey esc\n" + kNormal},
        {"normal, the click in the key's own step",
         "move 200 290; down; up; key alt+f1\nexpect 134 156 15\nexpect 140 160 7\nkey esc\n" + kNormal},
    };
    for (const Case& c : cases) {
        const Outcome r = run_script(c.script + "key alt+f4\n");
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

// With the left button held down, Alt+F1 shows the icon pushed in and the
// panel waits for the button to come up; the press itself, made on the
// Maximize row, chooses nothing.
TEST_F(WindowScripts, AltF1WithTheButtonHeldOpensAtTheRelease) {
    const Outcome r = run_script(
        "move 200 290\ndown\nkey alt+f1\nexpect 138 117 0\nexpect 148 133 15\nexpect 134 156 7\n"
        "up\nexpect 138 117 15\nexpect 134 156 15\nexpect 140 160 7\nkey esc\n" +
        kNormal + "key alt+f4\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}
