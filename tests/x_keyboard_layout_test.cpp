// The keys under the keyboard layouts users have, in a real X server set to
// each with setxkbmap: a menu letter is the key labelled with it (on AZERTY
// and QWERTZ too); a key whose character is a printable non-letter types that
// character and is no menu letter, even where a US keyboard has a letter in
// its place (AZERTY's ',' sits where US has M); only a layout without Latin
// letters (Russian) picks the letters by their place.
#include <string>
#include <vector>

#include "tests/window_pixel_tables.h"
#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace testing_program;

namespace {

struct Layout {
    const char* name;
    // xdotool key names of the keys labelled R, M, S, N, X, C in the layout
    // (on a Russian keyboard: the Cyrillic letters in those places).
    const char* r;
    const char* m;
    const char* s;
    const char* n;
    const char* x;
    const char* c;
};

constexpr Layout kLayouts[] = {
    {"us", "r", "m", "s", "n", "x", "c"},
    {"fr", "r", "m", "s", "n", "x", "c"},
    {"de", "r", "m", "s", "n", "x", "c"},
    {"ru", "Cyrillic_ka", "Cyrillic_softsign", "Cyrillic_yeru", "Cyrillic_te", "Cyrillic_che", "Cyrillic_es"},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class XKeyboardLayout : public XFixture<::testing::TestWithParam<Layout>> {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(have_program("setxkbmap")) << "setxkbmap is missing (tools/setup.sh installs x11-xkb-utils)";
        x.must({"setxkbmap", GetParam().name});
        start_program(1);
        if (HasFatalFailure()) return;
        expect_screen(kNormalPixels, "the normal state at start");
    }
    void open_menu_by_keys() {
        key("alt+F1");
        expect_screen(kNormalMenuOpen, "the menu opened by Alt+F1");
    }
    void open_menu_by_icon(Spot icon, const PixelCheck* rows, std::size_t n, const char* what) {
        click(icon.x, icon.y);
        const auto problems = program->await([&](const Picture& p) { return table_problems(p, rows, n, at); });
        EXPECT_TRUE(problems.empty()) << what << ":\n" << joined(problems);
    }
};

// ',' and ';' do nothing in the open menu (no notice of Move or Size ever
// shows); each of the six letters does its own thing.
TEST_P(XKeyboardLayout, MenuLettersAndPunctuation) {
    const Layout& l = GetParam();
    open_menu_by_keys();
    if (HasFatalFailure()) return;
    // The keys are read in order: N minimises only after ',' and ';' were
    // taken, and had either chosen Move or Size, its notice would stand for
    // half a second first.
    key("comma");
    key("semicolon");
    key(l.n);
    bool notice_seen = false;
    const auto problems = program->await([&](const Picture& p) {
        if (table_problems(p, kNoticeShown, at).empty()) notice_seen = true;
        return table_problems(p, kMinimisedPixels, at);
    });
    EXPECT_TRUE(problems.empty()) << l.name << ": N minimises:\n" << joined(problems);
    EXPECT_FALSE(notice_seen) << l.name << ": ',' or ';' chose a menu row";

    open_menu_by_icon(kMinimisedIcon, kMinimisedMenuOpen, std::size(kMinimisedMenuOpen), "the menu of the strip");
    key(l.x);
    expect_screen(kMaximisedPixels, std::string(l.name) + ": X maximises");
    open_menu_by_icon(kMaximisedIcon, kMaximisedMenuOpen, std::size(kMaximisedMenuOpen), "the maximised menu");
    key(l.r);
    expect_screen(kNormalPixels, std::string(l.name) + ": R restores");
    open_menu_by_keys();
    key(l.m);
    expect_screen(kNoticeShown, std::string(l.name) + ": M shows the notice");
    expect_screen(kNoticeGone, std::string(l.name) + ": the notice of M goes");
    key(l.s);
    expect_screen(kNoticeShown, std::string(l.name) + ": S shows the notice");
    expect_screen(kNoticeGone, std::string(l.name) + ": the notice of S goes");
    key(l.c);
    EXPECT_EQ(program->wait_exit(kGuard), 0) << l.name << ": C closes";
    EXPECT_EQ(program->errors(), "");
}

TEST_P(XKeyboardLayout, AltF1AndAltF4) {
    open_menu_by_keys();
    key("Escape");
    expect_screen(kNormalPixels, "Esc closes the menu");
    EXPECT_EQ(end_with_alt_f4(), 0) << GetParam().name << ": Alt+F4 ends the program";
}

INSTANTIATE_TEST_SUITE_P(Layouts, XKeyboardLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& i) { return std::string(i.param.name); });

}  // namespace

// A dead key and then a menu letter, on the German layout in a UTF-8 locale,
// whose compose table makes acute and n one character: the program reads
// keys, not text, so the dead key is no menu letter and N still minimises.
class XDeadKey : public XFixture<::testing::Test> {};

TEST_F(XDeadKey, ALetterAfterADeadKeyIsStillItsKey) {
    ASSERT_TRUE(have_program("setxkbmap")) << "setxkbmap is missing (tools/setup.sh installs x11-xkb-utils)";
    x.must({"setxkbmap", "de"});
    start_program(1, {{"LC_ALL", "C.UTF-8"}});
    if (HasFatalFailure()) return;
    expect_screen(kNormalPixels, "the normal state at start");
    key("alt+F1");
    expect_screen(kNormalMenuOpen, "the menu opened by Alt+F1");
    key("dead_acute");
    key("n");
    bool notice_seen = false;
    const auto problems = program->await([&](const Picture& p) {
        if (table_problems(p, kNoticeShown, at).empty()) notice_seen = true;
        return table_problems(p, kMinimisedPixels, at);
    });
    EXPECT_TRUE(problems.empty()) << "N after the dead key minimises:\n" << joined(problems);
    EXPECT_FALSE(notice_seen) << "the dead key chose a menu row";
    EXPECT_EQ(end_with_alt_f4(), 0);
    EXPECT_EQ(program->errors(), "");
}
