// The table of what the keyboard BIOS stores for each key, plain and with
// Shift, Ctrl or Alt, and the keystroke a key makes.
#include "platform/devices/keys.h"

#include <iterator>

namespace platform {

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
    Stored plain, shift, ctrl, alt;
};

// Scan codes of the letters a..z: three rows of a PC keyboard.
constexpr int kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Letters: lower case plain, upper case with Shift, control codes 1..26 with
// Ctrl, character 0 with Alt; the scan code never changes.
constexpr KeyRow letter(int i) {
    const int scan = kLetterScans[i];
    return {k(scan, 'a' + i), k(scan, 'A' + i), k(scan, 1 + i), k(scan, 0)};
}

// Function keys F1..F10: character 0, a separate block of scan codes for
// each modifier.
constexpr KeyRow function_row(int n) { return {k(58 + n, 0), k(83 + n, 0), k(93 + n, 0), k(103 + n, 0)}; }

// One row per Key, in the enum's order.
// clang-format off
constexpr KeyRow kFixedRows[] = {
    //  plain         shift         ctrl          alt
    {k(1, 27),     k(1, 27),     k(1, 27),     k(1, 0)},      // esc
    {k(28, 13),    k(28, 13),    k(28, 10),    k(28, 0)},     // enter
    {k(57, 32),    k(57, 32),    k(57, 32),    k(57, 32)},    // space
    {k(15, 9),     k(15, 0),     k(148, 0),    k(165, 0)},    // tab
    {k(14, 8),     k(14, 8),     k(14, 127),   k(14, 0)},     // backspace
    {k(72, 0),     k(72, 0),     k(141, 0),    k(152, 0)},    // up
    {k(80, 0),     k(80, 0),     k(145, 0),    k(160, 0)},    // down
    {k(75, 0),     k(75, 0),     k(115, 0),    k(155, 0)},    // left
    {k(77, 0),     k(77, 0),     k(116, 0),    k(157, 0)},    // right
    {k(2, '1'),    k(2, '!'),    kNothing,     k(120, 0)},
    {k(3, '2'),    k(3, '@'),    k(3, 0),      k(121, 0)},
    {k(4, '3'),    k(4, '#'),    kNothing,     k(122, 0)},
    {k(5, '4'),    k(5, '$'),    kNothing,     k(123, 0)},
    {k(6, '5'),    k(6, '%'),    kNothing,     k(124, 0)},
    {k(7, '6'),    k(7, '^'),    k(7, 0x1E),   k(125, 0)},
    {k(8, '7'),    k(8, '&'),    kNothing,     k(126, 0)},
    {k(9, '8'),    k(9, '*'),    kNothing,     k(127, 0)},
    {k(10, '9'),   k(10, '('),   kNothing,     k(128, 0)},
    {k(11, '0'),   k(11, ')'),   kNothing,     k(129, 0)},
};
// clang-format on
constexpr KeyRow kF11 = {k(133, 0), k(135, 0), k(137, 0), k(139, 0)};
constexpr KeyRow kF12 = {k(134, 0), k(136, 0), k(138, 0), k(140, 0)};

// The punctuation keys, in the enum's order after F12: the character
// without and with Shift; only some give a control code with Ctrl, and
// only - and = a keystroke with Alt.
// clang-format off
constexpr KeyRow kPunctuationRows[] = {
    //  plain         shift         ctrl          alt
    {k(41, '`'),   k(41, '~'),   kNothing,     kNothing},     // grave
    {k(12, '-'),   k(12, '_'),   k(12, 0x1F),  k(130, 0)},    // minus
    {k(13, '='),   k(13, '+'),   kNothing,     k(131, 0)},    // equals
    {k(26, '['),   k(26, '{'),   k(26, 0x1B),  kNothing},     // left bracket
    {k(27, ']'),   k(27, '}'),   k(27, 0x1D),  kNothing},     // right bracket
    {k(43, '\\'),  k(43, '|'),   k(43, 0x1C),  kNothing},     // backslash
    {k(39, ';'),   k(39, ':'),   kNothing,     kNothing},     // semicolon
    {k(40, '\''),  k(40, '"'),   kNothing,     kNothing},     // apostrophe
    {k(51, ','),   k(51, '<'),   kNothing,     kNothing},     // comma
    {k(52, '.'),   k(52, '>'),   kNothing,     kNothing},     // period
    {k(53, '/'),   k(53, '?'),   kNothing,     kNothing},     // slash
};
// clang-format on
static_assert(std::size(kPunctuationRows) == static_cast<std::size_t>(kKeyCount) - static_cast<int>(Key::grave),
              "one row per punctuation key");

static_assert(std::size(kFixedRows) == static_cast<std::size_t>(Key::a), "one row per key before the letters");

KeyRow row_of(Key key) {
    const int n = static_cast<int>(key);
    if (key < Key::a) return kFixedRows[n];
    if (is_letter(key)) return letter(n - static_cast<int>(Key::a));
    if (key == Key::f11) return kF11;
    if (key == Key::f12) return kF12;
    if (key >= Key::grave) return kPunctuationRows[n - static_cast<int>(Key::grave)];
    return function_row(n - static_cast<int>(Key::f1) + 1);
}

// With several modifiers held the BIOS looks at Alt first, then Ctrl, then
// Shift, and the first one held decides.
const Stored& cell_for(const KeyRow& row, unsigned mods) {
    if (mods & kAlt) return row.alt;
    if (mods & kCtrl) return row.ctrl;
    if (mods & kShift) return row.shift;
    return row.plain;
}

}  // namespace

bool key_for_char(char c, Key& out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return out = static_cast<Key>(static_cast<int>(Key::a) + (c - 'a')), true;
    if (c == '0') return out = Key::digit_0, true;
    if (c >= '1' && c <= '9') return out = static_cast<Key>(static_cast<int>(Key::digit_1) + (c - '1')), true;
    return false;
}

bool key_typing(char c, Key& out, bool& shifted) {
    if (c <= ' ' || c > '~') return false;
    shifted = c >= 'A' && c <= 'Z';
    if (key_for_char(c, out)) return true;
    // The other characters: where a row of the table stores them plain or
    // with Shift.
    for (int n = 0; n < kKeyCount; ++n) {
        const Key key = static_cast<Key>(n);
        if (is_letter(key)) continue;
        const KeyRow row = row_of(key);
        if (row.plain.chr == static_cast<std::uint8_t>(c) || row.shift.chr == static_cast<std::uint8_t>(c)) {
            shifted = row.plain.chr != static_cast<std::uint8_t>(c);
            out = key;
            return true;
        }
    }
    return false;
}

bool bios_keystroke(Key key, unsigned mods, Keystroke& out) {
    if (static_cast<int>(key) >= kKeyCount) return false;
    const KeyRow row = row_of(key);
    const Stored& cell = cell_for(row, mods);
    out = cell.stores ? Keystroke{cell.scan, cell.chr} : Keystroke{0, 0};
    return cell.stores;
}

bool type_key(Key key, unsigned mods) {
    Keystroke stroke{};
    if (!bios_keystroke(key, mods, stroke)) return false;
    keyboard().push(stroke);  // a full buffer drops it, as the BIOS does
    return true;
}

}  // namespace platform
