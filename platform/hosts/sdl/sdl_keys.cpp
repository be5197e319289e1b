// SDL key codes to the core's keys. A key types the character the keyboard
// layout gives it (the key the user sees labelled "R" is R, AZERTY's ',' is a
// comma); only a key whose character is not ASCII (Cyrillic, Greek) counts by
// its place on a US keyboard.
#include "platform/hosts/sdl/sdl_keys.h"

namespace platform {

namespace {

struct NamedKey {
    SDL_Keycode sdl;
    Key key;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {SDLK_ESCAPE, Key::esc},   {SDLK_RETURN, Key::enter}, {SDLK_KP_ENTER, Key::enter},
    {SDLK_RETURN2, Key::enter}, {SDLK_SPACE, Key::space},  {SDLK_TAB, Key::tab},
    {SDLK_BACKSPACE, Key::backspace},
    {SDLK_UP, Key::up},        {SDLK_DOWN, Key::down},    {SDLK_LEFT, Key::left},
    {SDLK_RIGHT, Key::right},
    {SDLK_F1, Key::f1}, {SDLK_F2, Key::f2}, {SDLK_F3, Key::f3},   {SDLK_F4, Key::f4},
    {SDLK_F5, Key::f5}, {SDLK_F6, Key::f6}, {SDLK_F7, Key::f7},   {SDLK_F8, Key::f8},
    {SDLK_F9, Key::f9}, {SDLK_F10, Key::f10}, {SDLK_F11, Key::f11}, {SDLK_F12, Key::f12},
};
// clang-format on

// The keypad: arrows with Num Lock off, digits with it on; the keys with no
// arrow give nothing without Num Lock.
struct KeypadKey {
    SDL_Keycode sdl;
    bool has_arrow;
    Key arrow;
    Key digit;
};

// clang-format off
constexpr KeypadKey kKeypadKeys[] = {
    {SDLK_KP_0, false, Key::esc, Key::digit_0},   {SDLK_KP_1, false, Key::esc, Key::digit_1},
    {SDLK_KP_2, true, Key::down, Key::digit_2},   {SDLK_KP_3, false, Key::esc, Key::digit_3},
    {SDLK_KP_4, true, Key::left, Key::digit_4},   {SDLK_KP_5, false, Key::esc, Key::digit_5},
    {SDLK_KP_6, true, Key::right, Key::digit_6},  {SDLK_KP_7, false, Key::esc, Key::digit_7},
    {SDLK_KP_8, true, Key::up, Key::digit_8},     {SDLK_KP_9, false, Key::esc, Key::digit_9},
};
// clang-format on

// The US keyboard's keys by place, for keys whose character in the layout
// is not ASCII.
struct PlacedKey {
    SDL_Scancode scancode;
    Key key;
};

// clang-format off
constexpr PlacedKey kPlacedKeys[] = {
    {SDL_SCANCODE_GRAVE, Key::grave},         {SDL_SCANCODE_MINUS, Key::minus},
    {SDL_SCANCODE_EQUALS, Key::equals},       {SDL_SCANCODE_LEFTBRACKET, Key::left_bracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::right_bracket}, {SDL_SCANCODE_BACKSLASH, Key::backslash},
    {SDL_SCANCODE_SEMICOLON, Key::semicolon}, {SDL_SCANCODE_APOSTROPHE, Key::apostrophe},
    {SDL_SCANCODE_COMMA, Key::comma},         {SDL_SCANCODE_PERIOD, Key::period},
    {SDL_SCANCODE_SLASH, Key::slash},
};
// clang-format on

// The key, and whether its character takes Shift on a US keyboard.
bool key_of(const SDL_Keysym& k, Key& key, bool& us_shift) {
    us_shift = false;
    for (const NamedKey& n : kNamedKeys)
        if (n.sdl == k.sym) return key = n.key, true;
    for (const KeypadKey& n : kKeypadKeys)
        if (n.sdl == k.sym) {
            if (k.mod & KMOD_NUM) return key = n.digit, true;
            if (!n.has_arrow) return false;
            return key = n.arrow, true;
        }
    // The layout gives the key a printable character: that character, as
    // the US key that has it types it (AZERTY's ',' is the comma, not the
    // M its place has on a US keyboard).
    if (k.sym > ' ' && k.sym <= '~') {
        if (!key_typing(static_cast<char>(k.sym), key, us_shift)) return false;
        if (k.sym >= 'A' && k.sym <= 'Z') us_shift = false;  // letters: Shift and Caps Lock decide
        return true;
    }
    // No ASCII character here (a Cyrillic or Greek layout): the key's place.
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
        return key_for_char(static_cast<char>('a' + (k.scancode - SDL_SCANCODE_A)), key);
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
        return key_for_char(static_cast<char>('1' + (k.scancode - SDL_SCANCODE_1)), key);
    if (k.scancode == SDL_SCANCODE_0) return key = Key::digit_0, true;
    for (const PlacedKey& p : kPlacedKeys)
        if (p.scancode == k.scancode) return key = p.key, true;
    return false;
}

}  // namespace

bool sdl_key(const SDL_Keysym& k, Key& key, unsigned& mods) {
    bool us_shift = false;
    if (!key_of(k, key, us_shift)) return false;
    bool shifted = (k.mod & KMOD_SHIFT) != 0;
    if (is_letter(key) && (k.mod & KMOD_CAPS)) shifted = !shifted;
    // A character that takes Shift on a US keyboard ('&' on AZERTY's top
    // row): Shift is part of it, and the user's Shift gives the other one.
    if (us_shift) shifted = !shifted;
    mods = ((k.mod & KMOD_ALT) ? kAlt : kNone) | ((k.mod & KMOD_CTRL) ? kCtrl : kNone) | (shifted ? kShift : kNone);
    return true;
}

bool is_fullscreen_toggle(const SDL_Keysym& k) {
    const bool alt = (k.mod & KMOD_ALT) != 0;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    if (k.sym == SDLK_F11) return !alt && !ctrl && !shift;
    if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) return alt && !ctrl;
    return false;
}

int driver_button(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace platform
