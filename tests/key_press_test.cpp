// The keyboard rule every host shares (devices/key_press.h), and the page's
// key events read into it (hosts/web/browser_keys.h): a key types the
// character its layout gives it, Shift, Caps Lock, Ctrl and Alt as a PC
// keyboard has them, and a key whose layout has no ASCII character acts as
// the US key at its place. The Windows host's reading: win32_keys_test.cpp.
#include <gtest/gtest.h>

#include "platform/devices/key_press.h"
#include "platform/hosts/web/browser_keys.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::Key;
using platform::KeyPress;
using platform::kNone;
using platform::kShift;

// What a press should give: no key (`taken` false), or the key and the mask.
struct Wanted {
    bool taken;
    Key key;
    unsigned mods;
};
constexpr Wanted kNoKey = {false, Key::esc, kNone};

constexpr bool kShiftHeld = true;

KeyPress unshifted(char32_t c, std::optional<Key> place = std::nullopt, bool shift = false) {
    KeyPress p;
    p.character = c;
    p.us_place = place;
    p.shift = shift;
    return p;
}

KeyPress typed(char32_t c, std::optional<Key> place = std::nullopt, bool shift = false) {
    KeyPress p = unshifted(c, place, shift);
    p.typed = true;
    return p;
}

template <typename Change>
KeyPress with(KeyPress p, Change change) {
    change(p);
    return p;
}

struct RuleCase {
    const char* what;
    KeyPress press;
    Wanted wanted;
};

const RuleCase kRuleCases[] = {
    {"a named key is itself", with(KeyPress{}, [](KeyPress& p) { p.named = Key::f4; }), {true, Key::f4, kNone}},
    {"a named key wins over its character",
     with(unshifted('\r'), [](KeyPress& p) { p.named = Key::enter; }),
     {true, Key::enter, kNone}},
    {"a layout's letter, either case", unshifted('R'), {true, Key::r, kNone}},
    {"Shift+letter", unshifted('r', Key::r, kShiftHeld), {true, Key::r, kShift}},
    {"Caps Lock turns a letter's Shift round",
     with(unshifted('r'), [](KeyPress& p) { p.caps_lock = true; }),
     {true, Key::r, kShift}},
    {"Caps Lock and Shift",
     with(unshifted('r', std::nullopt, kShiftHeld), [](KeyPress& p) { p.caps_lock = true; }),
     {true, Key::r, kNone}},
    {"Caps Lock leaves a digit alone",
     with(unshifted('1'), [](KeyPress& p) { p.caps_lock = true; }),
     {true, Key::digit_1, kNone}},
    {"AZERTY's ',' is the comma, not the M at its place", unshifted(',', Key::m), {true, Key::comma, kNone}},
    {"AZERTY's '&' is Shift+7", unshifted('&', Key::digit_1), {true, Key::digit_7, kShift}},
    {"Shift turns an unshifted '&' round", unshifted('&', Key::digit_1, kShiftHeld), {true, Key::digit_7, kNone}},
    {"a semicolon", unshifted(';'), {true, Key::semicolon, kNone}},
    {"Cyrillic counts by its place", unshifted(U'\u0444', Key::a), {true, Key::a, kNone}},
    {"a dead key counts by its place", unshifted(0, Key::apostrophe), {true, Key::apostrophe, kNone}},
    {"a control character is no key", unshifted(0x1B, Key::esc), kNoKey},
    {"nothing at all is no key", KeyPress{}, kNoKey},
    {"Ctrl and Alt are passed on, all three",
     with(unshifted('c', Key::c, kShiftHeld),
          [](KeyPress& p) {
              p.ctrl = true;
              p.alt = true;
          }),
     {true, Key::c, kShift | kCtrl | kAlt}},
    {"a typed upper-case letter is Shift", typed('A', Key::a, kShiftHeld), {true, Key::a, kShift}},
    {"a typed upper-case letter with Caps Lock and no Shift", typed('A', Key::a), {true, Key::a, kShift}},
    {"a typed lower-case letter with Shift and Caps Lock", typed('a', Key::a, kShiftHeld), {true, Key::a, kNone}},
    {"a typed '!' is Shift+1", typed('!', Key::digit_1, kShiftHeld), {true, Key::digit_1, kShift}},
    {"a typed '1' on AZERTY's Shift+& is the digit", typed('1', Key::digit_1, kShiftHeld), {true, Key::digit_1, kNone}},
    {"a typed ':' is Shift+;", typed(':', Key::semicolon, kShiftHeld), {true, Key::semicolon, kShift}},
    {"a typed key with no ASCII character counts by its place, Shift as held",
     typed(0, Key::q, kShiftHeld),
     {true, Key::q, kShift}},
};

void expect_taken(const Wanted& wanted, bool taken, Key key, unsigned mods, const char* what) {
    EXPECT_EQ(taken, wanted.taken) << what;
    if (!taken || !wanted.taken) return;
    EXPECT_EQ(key, wanted.key) << what;
    EXPECT_EQ(mods, wanted.mods) << what;
}

TEST(KeyboardRule, EveryPressGivesItsKeyAndModifiers) {
    for (const RuleCase& c : kRuleCases) {
        Key key = Key::esc;
        unsigned mods = 99;
        const bool taken = platform::program_key(c.press, key, mods);
        expect_taken(c.wanted, taken, key, mods, c.what);
    }
}

TEST(KeyboardRule, ThePlaceOfEveryCharacterKeyIsItsPlainScanCode) {
    const struct {
        unsigned scan;
        bool taken;
        Key key;
    } cases[] = {
        {0x02, true, Key::digit_1}, {0x0B, true, Key::digit_0},   {0x10, true, Key::q},     {0x32, true, Key::m},
        {0x29, true, Key::grave},   {0x2B, true, Key::backslash}, {0x35, true, Key::slash}, {0x01, false, Key::esc},
        {0x1C, false, Key::esc},    {0x3B, false, Key::esc},      {0x47, false, Key::esc},  {0x48, false, Key::esc},
    };
    for (const auto& c : cases) {
        Key key = Key::esc;
        EXPECT_EQ(platform::character_key_at(c.scan, key), c.taken) << c.scan;
        if (c.taken) {
            EXPECT_EQ(key, c.key) << c.scan;
        }
    }
}

// ---- the page's events ----

struct PageCase {
    const char* what;
    platform::BrowserKeyEvent event;
    Wanted wanted;
};

platform::BrowserKeyEvent page(const char* key, const char* code, bool shift = false, bool ctrl = false,
                               bool alt = false) {
    platform::BrowserKeyEvent e;
    e.key = key;
    e.code = code;
    e.shift = shift;
    e.ctrl = ctrl;
    e.alt = alt;
    return e;
}

const PageCase kPageCases[] = {
    {"a letter", page("r", "KeyR"), {true, Key::r, kNone}},
    {"Shift+letter", page("R", "KeyR", true), {true, Key::r, kShift}},
    {"Caps Lock: an upper-case letter without Shift", page("R", "KeyR"), {true, Key::r, kShift}},
    {"Alt+F4", page("F4", "F4", false, false, true), {true, Key::f4, kAlt}},
    {"Escape", page("Escape", "Escape"), {true, Key::esc, kNone}},
    {"the space bar", page(" ", "Space"), {true, Key::space, kNone}},
    {"an arrow", page("ArrowUp", "ArrowUp"), {true, Key::up, kNone}},
    {"Shift+1 is '!'", page("!", "Digit1", true), {true, Key::digit_1, kShift}},
    {"the window's punctuation: ';'", page(";", "Semicolon"), {true, Key::semicolon, kNone}},
    {"the window's punctuation: '-'", page("-", "Minus"), {true, Key::minus, kNone}},
    {"the window's punctuation: '/'", page("/", "Slash"), {true, Key::slash, kNone}},
    {"the window's punctuation: '`'", page("`", "Backquote"), {true, Key::grave, kNone}},
    {"AZERTY's ',' is the comma, not M", page(",", "KeyM"), {true, Key::comma, kNone}},
    {"AZERTY's A is A, not Q", page("a", "KeyQ"), {true, Key::a, kNone}},
    {"AZERTY's '&' is Shift+7", page("&", "Digit1"), {true, Key::digit_7, kShift}},
    {"Cyrillic by its place", page("\xd1\x84", "KeyA"), {true, Key::a, kNone}},
    {"Alt+letter typing no ASCII (a Mac) by its place",
     page("\xc3\xa5", "KeyA", false, false, true),
     {true, Key::a, kAlt}},
    {"a dead key by its place", page("Dead", "Quote"), {true, Key::apostrophe, kNone}},
    {"Ctrl+letter", page("c", "KeyC", false, true), {true, Key::c, kCtrl}},
    {"Shift alone", page("Shift", "ShiftLeft", true), kNoKey},
    {"Home, which the program has no key for", page("Home", "Home"), kNoKey},
};

TEST(PageKeys, EveryKeyEventMapsAsInTheWindow) {
    for (const PageCase& c : kPageCases) {
        Key key = Key::esc;
        unsigned mods = 99;
        const bool taken = platform::browser_key(c.event, key, mods);
        expect_taken(c.wanted, taken, key, mods, c.what);
    }
}

TEST(PageKeys, TheBrowserKeepsItsShortcutsAndOwnKeys) {
    EXPECT_TRUE(platform::browser_keeps(page("r", "KeyR", false, true)));  // Ctrl+R reloads
    EXPECT_TRUE(platform::browser_keeps(page("F5", "F5")));
    EXPECT_TRUE(platform::browser_keeps(page("Tab", "Tab")));
    EXPECT_FALSE(platform::browser_keeps(page("F4", "F4", false, false, true)));
    EXPECT_FALSE(platform::browser_keeps(page("F5", "F5", false, false, true)));
    EXPECT_FALSE(platform::browser_keeps(page("r", "KeyR", false, true, true)));
    EXPECT_FALSE(platform::browser_keeps(page(";", "Semicolon")));
}

}  // namespace
