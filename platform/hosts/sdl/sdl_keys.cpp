// SDL key codes to the core's keys. Letters and digits come from the
// keyboard layout (the key the user sees labelled "R" is R); where the
// layout has none, from the key's place on a US keyboard.
#include "platform/hosts/sdl/sdl_keys.h"

namespace platform {

namespace {

struct NamedKey {
    SDL_Keycode sdl;
    Key key;
};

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

// The keypad: arrows with Num Lock off, digits with it on; the keys with no
// arrow give nothing without Num Lock.
struct KeypadKey {
    SDL_Keycode sdl;
    bool has_arrow;
    Key arrow;
    Key digit;
};

constexpr KeypadKey kKeypadKeys[] = {
    {SDLK_KP_0, false, Key::esc, Key::digit_0},   {SDLK_KP_1, false, Key::esc, Key::digit_1},
    {SDLK_KP_2, true, Key::down, Key::digit_2},   {SDLK_KP_3, false, Key::esc, Key::digit_3},
    {SDLK_KP_4, true, Key::left, Key::digit_4},   {SDLK_KP_5, false, Key::esc, Key::digit_5},
    {SDLK_KP_6, true, Key::right, Key::digit_6},  {SDLK_KP_7, false, Key::esc, Key::digit_7},
    {SDLK_KP_8, true, Key::up, Key::digit_8},     {SDLK_KP_9, false, Key::esc, Key::digit_9},
};

bool key_of(const SDL_Keysym& k, Key& key) {
    for (const NamedKey& n : kNamedKeys)
        if (n.sdl == k.sym) return key = n.key, true;
    for (const KeypadKey& n : kKeypadKeys)
        if (n.sdl == k.sym) {
            if (k.mod & KMOD_NUM) return key = n.digit, true;
            if (!n.has_arrow) return false;
            return key = n.arrow, true;
        }
    if ((k.sym >= SDLK_a && k.sym <= SDLK_z) || (k.sym >= SDLK_0 && k.sym <= SDLK_9))
        return key_for_char(static_cast<char>(k.sym), key);
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
        return key_for_char(static_cast<char>('a' + (k.scancode - SDL_SCANCODE_A)), key);
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
        return key_for_char(static_cast<char>('1' + (k.scancode - SDL_SCANCODE_1)), key);
    if (k.scancode == SDL_SCANCODE_0) return key = Key::digit_0, true;
    return false;
}

}  // namespace

bool sdl_key(const SDL_Keysym& k, Key& key, unsigned& mods) {
    if (!key_of(k, key)) return false;
    bool shifted = (k.mod & KMOD_SHIFT) != 0;
    if (is_letter(key) && (k.mod & KMOD_CAPS)) shifted = !shifted;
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
