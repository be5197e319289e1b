// The keyboard buffer and the table of what the keyboard BIOS stores per key.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/keys.h"
#include "platform/script/script.h"

namespace {

using namespace platform;

// A key by the name a script gives it, then the BIOS table: the way both the
// hosts (by key) and scripts (by name) reach the table.
bool bios_key_by_name(const char* name, unsigned mods, Keystroke& out, bool& gives_nothing) {
    Key key{};
    if (name == nullptr || !script::key_named(name, key)) return false;
    gives_nothing = !bios_keystroke(key, mods, out);
    return true;
}

struct KeyCase {
    const char* name;
    unsigned mods;
    int scan;
    int chr;
};

// Scan code and character code for keys with and without modifiers, as a
// PC keyboard BIOS stores them.
// clang-format off
constexpr KeyCase kStored[] = {
    // Function keys: each modifier has its own block of scan codes.
    {"f1", kNone, 59, 0},    {"f10", kNone, 68, 0},   {"f1", kShift, 84, 0},  {"f10", kShift, 93, 0},
    {"f1", kCtrl, 94, 0},    {"f10", kCtrl, 103, 0},  {"f1", kAlt, 104, 0},   {"f2", kAlt, 105, 0},
    {"f4", kAlt, 107, 0},    {"f10", kAlt, 113, 0},   {"f5", kNone, 63, 0},   {"f7", kShift, 90, 0},
    {"f11", kNone, 133, 0},  {"f12", kNone, 134, 0},  {"f11", kShift, 135, 0}, {"f12", kShift, 136, 0},
    {"f11", kCtrl, 137, 0},  {"f12", kCtrl, 138, 0},  {"f11", kAlt, 139, 0},  {"f12", kAlt, 140, 0},
    // Letters on each of the three rows.
    {"q", kNone, 16, 'q'},   {"p", kNone, 25, 'p'},   {"a", kNone, 30, 'a'},  {"l", kNone, 38, 'l'},
    {"z", kNone, 44, 'z'},   {"m", kNone, 50, 'm'},   {"r", kNone, 19, 'r'},  {"s", kNone, 31, 's'},
    {"x", kNone, 45, 'x'},   {"c", kNone, 46, 'c'},   {"n", kNone, 49, 'n'},
    {"r", kShift, 19, 'R'},  {"z", kShift, 44, 'Z'},  {"a", kCtrl, 30, 1},    {"z", kCtrl, 44, 26},
    {"c", kCtrl, 46, 3},     {"c", kAlt, 46, 0},      {"q", kAlt, 16, 0},     {"m", kAlt, 50, 0},
    // Digits.
    {"1", kNone, 2, '1'},    {"9", kNone, 10, '9'},   {"0", kNone, 11, '0'},  {"1", kShift, 2, '!'},
    {"2", kShift, 3, '@'},   {"6", kShift, 7, '^'},   {"9", kShift, 10, '('}, {"0", kShift, 11, ')'},
    {"1", kAlt, 120, 0},     {"9", kAlt, 128, 0},     {"0", kAlt, 129, 0},    {"2", kCtrl, 3, 0},
    {"6", kCtrl, 7, 0x1E},
    // The other named keys.
    {"esc", kNone, 1, 27},   {"enter", kNone, 28, 13}, {"enter", kCtrl, 28, 10}, {"space", kNone, 57, 32},
    {"tab", kNone, 15, 9},   {"tab", kShift, 15, 0},   {"backspace", kNone, 14, 8}, {"backspace", kCtrl, 14, 127},
    {"up", kNone, 72, 0},    {"down", kNone, 80, 0},   {"left", kNone, 75, 0},  {"right", kNone, 77, 0},
    {"up", kCtrl, 141, 0},   {"down", kCtrl, 145, 0},  {"left", kCtrl, 115, 0}, {"right", kCtrl, 116, 0},
    {"up", kAlt, 152, 0},    {"down", kAlt, 160, 0},   {"left", kAlt, 155, 0},  {"right", kAlt, 157, 0},
    // With more than one modifier the BIOS looks at Alt, then Ctrl, then Shift.
    {"f4", kAlt | kShift, 107, 0}, {"f1", kCtrl | kShift, 94, 0}, {"a", kAlt | kCtrl, 30, 0},
};
// clang-format on

TEST(BiosKeyTable, StoresWhatThePcBiosStores) {
    for (const KeyCase& c : kStored) {
        Keystroke k{0xEE, 0xEE};
        bool nothing = true;
        ASSERT_TRUE(bios_key_by_name(c.name, c.mods, k, nothing)) << c.name;
        const std::string what = std::string(c.name) + " mods " + std::to_string(c.mods);
        EXPECT_FALSE(nothing) << what;
        EXPECT_EQ(k.scan, c.scan) << what;
        EXPECT_EQ(k.chr, c.chr) << what;
    }
}

// The letters' scan codes follow the three letter rows of a PC keyboard,
// each numbered on from its first key (docs/script-format.md lists them).
struct LetterRow {
    const char* keys;
    int first_scan;
};
constexpr LetterRow kLetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

TEST(BiosKeyTable, EveryLetterHasItsCodesInAllColumns) {
    for (const LetterRow& row : kLetterRows) {
        for (int at = 0; row.keys[at] != '\0'; ++at) {
            const char letter = row.keys[at];
            const int i = letter - 'a';
            const std::string name(1, letter);
            const int scan = row.first_scan + at;
            const struct {
                unsigned mods;
                int chr;
            } columns[] = {{kNone, 'a' + i}, {kShift, 'A' + i}, {kCtrl, 1 + i}, {kAlt, 0}};
            for (const auto& col : columns) {
                Keystroke k{};
                bool nothing = true;
                ASSERT_TRUE(bios_key_by_name(name.c_str(), col.mods, k, nothing)) << name;
                EXPECT_FALSE(nothing) << name;
                EXPECT_EQ(k.scan, scan) << name << " mods " << col.mods;
                EXPECT_EQ(k.chr, col.chr) << name << " mods " << col.mods;
            }
        }
    }
}

TEST(BiosKeyTable, CombinationsTheBiosIgnores) {
    for (const char* digit : {"1", "3", "4", "5", "7", "8", "9", "0"}) {
        Keystroke k{};
        bool nothing = false;
        ASSERT_TRUE(bios_key_by_name(digit, kCtrl, k, nothing)) << digit;
        EXPECT_TRUE(nothing) << "ctrl+" << digit;
    }
}

TEST(BiosKeyTable, UnknownNamesAreRefused) {
    for (const char* name : {"", "f13", "f0", "F1", "escape", "alt+f4", "A", "ctrl", "home", "10"}) {
        Keystroke k{};
        bool nothing = false;
        EXPECT_FALSE(bios_key_by_name(name, kNone, k, nothing)) << "'" << name << "'";
    }
    Keystroke k{};
    bool nothing = false;
    EXPECT_FALSE(bios_key_by_name(nullptr, kNone, k, nothing));
}

TEST(BiosKeyboardBuffer, KeepsOrderAndDropsKeysWhenFull) {
    BiosKeyboard kb;
    EXPECT_FALSE(kb.waiting());
    for (int i = 1; i <= BiosKeyboard::kCapacity; ++i)
        EXPECT_TRUE(kb.push({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(100 + i)})) << i;
    EXPECT_EQ(kb.count(), 15);
    EXPECT_FALSE(kb.push({99, 99})) << "the 16th key is dropped";
    EXPECT_EQ(kb.count(), 15);

    // Oldest first; after one is taken there is room for exactly one more.
    Keystroke first = kb.pop();
    EXPECT_EQ(first.scan, 1);
    EXPECT_EQ(first.chr, 101);
    EXPECT_TRUE(kb.push({16, 116}));
    EXPECT_FALSE(kb.push({17, 117}));
    for (int i = 2; i <= 16; ++i) {
        const Keystroke k = kb.pop();
        EXPECT_EQ(k.scan, i);
        EXPECT_EQ(k.chr, 100 + i);
    }
    EXPECT_FALSE(kb.waiting());
    const Keystroke empty = kb.pop();
    EXPECT_EQ(empty.scan, 0);
    EXPECT_EQ(empty.chr, 0);
}

TEST(BiosKeyTable, EveryKeyHasARowAndTypingStoresIt) {
    // Every key of the vocabulary stores something plain; typing it puts
    // exactly that keystroke in the buffer.
    for (int n = 0; n < kKeyCount; ++n) {
        const Key key = static_cast<Key>(n);
        Keystroke expected{};
        ASSERT_TRUE(bios_keystroke(key, kNone, expected)) << n;
        keyboard().clear();
        EXPECT_TRUE(type_key(key, kNone)) << n;
        ASSERT_EQ(keyboard().count(), 1) << n;
        const Keystroke got = keyboard().pop();
        EXPECT_EQ(got.scan, expected.scan) << n;
        EXPECT_EQ(got.chr, expected.chr) << n;
    }
    // A combination that stores nothing is no input at all.
    EXPECT_FALSE(type_key(Key::digit_1, kCtrl));
    EXPECT_FALSE(keyboard().waiting());
}

// Every printable character is typed by exactly one US key, with or without
// Shift, and that keystroke stores the character itself.
TEST(BiosKeyTable, EveryPrintableCharacterHasTheKeyThatTypesIt) {
    for (int c = '!'; c <= '~'; ++c) {
        Key key{};
        bool shifted = false;
        ASSERT_TRUE(key_typing(static_cast<char>(c), key, shifted)) << char(c);
        Keystroke stroke{};
        ASSERT_TRUE(bios_keystroke(key, shifted ? kShift : kNone, stroke)) << char(c);
        EXPECT_EQ(stroke.chr, c) << char(c);
        Keystroke other{};
        ASSERT_TRUE(bios_keystroke(key, shifted ? kNone : kShift, other)) << char(c);
        EXPECT_NE(other.chr, c) << char(c) << ": Shift makes no difference";
    }
    struct Known {
        char c;
        int scan;
    };
    // A few places on the US keyboard.
    for (const Known& k : {Known{',', 51}, Known{';', 39}, Known{'<', 51}, Known{':', 39}, Known{'&', 8},
                           Known{'m', 50}, Known{'~', 41}, Known{'?', 53}}) {
        Key key{};
        bool shifted = false;
        ASSERT_TRUE(key_typing(k.c, key, shifted)) << k.c;
        Keystroke stroke{};
        ASSERT_TRUE(bios_keystroke(key, shifted ? kShift : kNone, stroke));
        EXPECT_EQ(stroke.scan, k.scan) << k.c;
    }
    Key key{};
    bool shifted = false;
    for (const char c : {' ', '\t', '\n', '\x7f', '\x80', '\xe9'}) EXPECT_FALSE(key_typing(c, key, shifted)) << int(c);
}

TEST(BiosKeyboardBuffer, WrapsAroundManyTimes) {
    BiosKeyboard kb;
    int next_in = 0, next_out = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(kb.push({static_cast<std::uint8_t>(next_in++ % 256), 0}));
        for (int i = 0; i < 7; ++i) ASSERT_EQ(kb.pop().scan, next_out++ % 256);
    }
    kb.push({1, 1});
    kb.clear();
    EXPECT_FALSE(kb.waiting());
    EXPECT_EQ(kb.count(), 0);
}

}  // namespace
