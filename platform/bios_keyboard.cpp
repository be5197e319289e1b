// The BIOS keyboard buffer and the table of what the keyboard BIOS stores for
// each key, plain and with Shift, Ctrl or Alt.
#include "platform/bios_keyboard.h"

#include <cstring>

namespace platform {

bool BiosKeyboard::push(Keystroke k) {
    if (count_ == kCapacity) return false;  // a full buffer drops the key
    ring_[(head_ + count_) % kCapacity] = k;
    ++count_;
    return true;
}

Keystroke BiosKeyboard::pop() {
    if (count_ == 0) return {0, 0};
    const Keystroke k = ring_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return k;
}

BiosKeyboard& keyboard() {
    static BiosKeyboard buffer;
    return buffer;
}

namespace {

// One cell of the table: the scan code and character code stored, or
// nothing at all for a combination the BIOS ignores.
struct Stored {
    bool stores;
    std::uint8_t scan;
    std::uint8_t chr;
};

constexpr Stored k(int scan, int chr) {
    return {true, static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(chr)};
}
constexpr Stored kNothing = {false, 0, 0};

struct KeyRow {
    const char* name;
    Stored plain, shift, ctrl, alt;
};

// Letters: lower case plain, upper case with Shift, control codes 1..26 with
// Ctrl, character 0 with Alt; the scan code never changes.
constexpr KeyRow letter(const char* name, int scan) {
    const int c = name[0];
    return {name, k(scan, c), k(scan, c - 'a' + 'A'), k(scan, c - 'a' + 1), k(scan, 0)};
}

// Function keys F1..F10: character 0, a separate block of scan codes for
// each modifier.
constexpr KeyRow function_key(const char* name, int n) {
    return {name, k(58 + n, 0), k(83 + n, 0), k(93 + n, 0), k(103 + n, 0)};
}

constexpr KeyRow kKeys[] = {
    //                      plain         shift         ctrl          alt
    {"esc",                 k(1, 27),     k(1, 27),     k(1, 27),     k(1, 0)},
    {"enter",               k(28, 13),    k(28, 13),    k(28, 10),    k(28, 0)},
    {"space",               k(57, 32),    k(57, 32),    k(57, 32),    k(57, 32)},
    {"tab",                 k(15, 9),     k(15, 0),     k(148, 0),    k(165, 0)},
    {"backspace",           k(14, 8),     k(14, 8),     k(14, 127),   k(14, 0)},
    {"up",                  k(72, 0),     k(72, 0),     k(141, 0),    k(152, 0)},
    {"down",                k(80, 0),     k(80, 0),     k(145, 0),    k(160, 0)},
    {"left",                k(75, 0),     k(75, 0),     k(115, 0),    k(155, 0)},
    {"right",               k(77, 0),     k(77, 0),     k(116, 0),    k(157, 0)},

    {"1",                   k(2, '1'),    k(2, '!'),    kNothing,     k(120, 0)},
    {"2",                   k(3, '2'),    k(3, '@'),    k(3, 0),      k(121, 0)},
    {"3",                   k(4, '3'),    k(4, '#'),    kNothing,     k(122, 0)},
    {"4",                   k(5, '4'),    k(5, '$'),    kNothing,     k(123, 0)},
    {"5",                   k(6, '5'),    k(6, '%'),    kNothing,     k(124, 0)},
    {"6",                   k(7, '6'),    k(7, '^'),    k(7, 0x1E),   k(125, 0)},
    {"7",                   k(8, '7'),    k(8, '&'),    kNothing,     k(126, 0)},
    {"8",                   k(9, '8'),    k(9, '*'),    kNothing,     k(127, 0)},
    {"9",                   k(10, '9'),   k(10, '('),   kNothing,     k(128, 0)},
    {"0",                   k(11, '0'),   k(11, ')'),   kNothing,     k(129, 0)},

    letter("q", 16), letter("w", 17), letter("e", 18), letter("r", 19), letter("t", 20),
    letter("y", 21), letter("u", 22), letter("i", 23), letter("o", 24), letter("p", 25),
    letter("a", 30), letter("s", 31), letter("d", 32), letter("f", 33), letter("g", 34),
    letter("h", 35), letter("j", 36), letter("k", 37), letter("l", 38),
    letter("z", 44), letter("x", 45), letter("c", 46), letter("v", 47), letter("b", 48),
    letter("n", 49), letter("m", 50),

    function_key("f1", 1), function_key("f2", 2), function_key("f3", 3),
    function_key("f4", 4), function_key("f5", 5), function_key("f6", 6),
    function_key("f7", 7), function_key("f8", 8), function_key("f9", 9),
    function_key("f10", 10),
    {"f11",                 k(133, 0),    k(135, 0),    k(137, 0),    k(139, 0)},
    {"f12",                 k(134, 0),    k(136, 0),    k(138, 0),    k(140, 0)},
};

// With several modifiers held the BIOS looks at Alt first, then Ctrl, then
// Shift, and the first one held decides.
const Stored& cell_for(const KeyRow& row, unsigned mods) {
    if (mods & kAlt) return row.alt;
    if (mods & kCtrl) return row.ctrl;
    if (mods & kShift) return row.shift;
    return row.plain;
}

}  // namespace

bool bios_key_by_name(const char* name, unsigned mods, Keystroke& out, bool& gives_nothing) {
    if (name == nullptr) return false;
    for (const KeyRow& row : kKeys) {
        if (std::strcmp(row.name, name) != 0) continue;
        const Stored& cell = cell_for(row, mods);
        gives_nothing = !cell.stores;
        out = cell.stores ? Keystroke{cell.scan, cell.chr} : Keystroke{0, 0};
        return true;
    }
    return false;
}

}  // namespace platform
