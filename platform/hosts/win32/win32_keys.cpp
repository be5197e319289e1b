#include "platform/hosts/win32/win32_keys.h"

namespace platform {

namespace {

// The virtual keys of winuser.h this table needs.
enum : unsigned {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkNumpad0 = 0x60,
    kVkNumpad9 = 0x69,
    kVkF1 = 0x70,
    kVkF12 = 0x7B,
};

struct NamedKey {
    unsigned vk;
    Key key;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {kVkEscape, Key::esc}, {kVkReturn, Key::enter},   {kVkSpace, Key::space},
    {kVkTab, Key::tab},    {kVkBack, Key::backspace}, {kVkUp, Key::up},
    {kVkDown, Key::down},  {kVkLeft, Key::left},      {kVkRight, Key::right},
};
// clang-format on

// The US keyboard's keys by place (scan code set 1), for keys whose
// character in the layout is not ASCII (Cyrillic, Greek).
struct PlacedKey {
    unsigned scan;
    char us_char;
};

// clang-format off
constexpr PlacedKey kPlacedKeys[] = {
    {0x02, '1'}, {0x03, '2'}, {0x04, '3'},  {0x05, '4'}, {0x06, '5'},  {0x07, '6'}, {0x08, '7'}, {0x09, '8'},
    {0x0A, '9'}, {0x0B, '0'}, {0x0C, '-'},  {0x0D, '='}, {0x10, 'q'},  {0x11, 'w'}, {0x12, 'e'}, {0x13, 'r'},
    {0x14, 't'}, {0x15, 'y'}, {0x16, 'u'},  {0x17, 'i'}, {0x18, 'o'},  {0x19, 'p'}, {0x1A, '['}, {0x1B, ']'},
    {0x1E, 'a'}, {0x1F, 's'}, {0x20, 'd'},  {0x21, 'f'}, {0x22, 'g'},  {0x23, 'h'}, {0x24, 'j'}, {0x25, 'k'},
    {0x26, 'l'}, {0x27, ';'}, {0x28, '\''}, {0x29, '`'}, {0x2B, '\\'}, {0x2C, 'z'}, {0x2D, 'x'}, {0x2E, 'c'},
    {0x2F, 'v'}, {0x30, 'b'}, {0x31, 'n'},  {0x32, 'm'}, {0x33, ','},  {0x34, '.'}, {0x35, '/'},
};
// clang-format on

// The key, and whether its character takes Shift on a US keyboard.
bool key_of(const Win32KeyPress& p, Key& key, bool& us_shift) {
    us_shift = false;
    for (const NamedKey& n : kNamedKeys)
        if (n.vk == p.vk) return key = n.key, true;
    if (p.vk >= kVkF1 && p.vk <= kVkF12) return key = function_key(static_cast<int>(p.vk - kVkF1) + 1), true;
    // Keypad digits come only with Num Lock on (without it Windows sends the
    // arrows, named above, and keys the program has none of).
    if (p.vk >= kVkNumpad0 && p.vk <= kVkNumpad9)
        return key_for_char(static_cast<char>('0' + (p.vk - kVkNumpad0)), key);
    // The layout's character: the key the US keyboard types it with. The
    // layout gives letters in capitals: Shift and Caps Lock decide those.
    if (p.layout_char > ' ' && p.layout_char <= '~') {
        const char c = static_cast<char>(p.layout_char);
        if (!key_typing(c, key, us_shift)) return false;
        if (c >= 'A' && c <= 'Z') us_shift = false;
        return true;
    }
    if (p.layout_char != 0 && p.layout_char <= ' ') return false;  // a control character: no key of ours
    for (const PlacedKey& placed : kPlacedKeys)
        if (placed.scan == p.scan) return key_typing(placed.us_char, key, us_shift);
    return false;
}

}  // namespace

bool win32_key(const Win32KeyPress& press, Key& key, unsigned& mods) {
    bool us_shift = false;
    if (!key_of(press, key, us_shift)) return false;
    bool shifted = press.shift;
    if (is_letter(key) && press.caps_lock) shifted = !shifted;
    // A character that takes Shift on a US keyboard ('&' on AZERTY's top
    // row): Shift is part of it, and the user's Shift gives the other one.
    if (us_shift) shifted = !shifted;
    mods = (press.alt ? kAlt : kNone) | (press.ctrl ? kCtrl : kNone) | (shifted ? kShift : kNone);
    return true;
}

bool is_win32_fullscreen_toggle(const Win32KeyPress& press) {
    if (press.vk == kVkF1 + 10) return !press.alt && !press.ctrl && !press.shift;
    if (press.vk == kVkReturn) return press.alt && !press.ctrl;
    return false;
}

}  // namespace platform
