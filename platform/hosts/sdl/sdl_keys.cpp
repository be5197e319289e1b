// SDL's key events as the core's key presses: what SDL says of a key (its
// code, the layout's character, its place, the modifiers); the keyboard rule
// that makes the program's key of it is the core's (devices/key_press.h).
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

// The US keyboard's punctuation keys by place (the letters and digits are
// ranges of scan codes).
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

// What the key event says of the key: its name, the layout's character (SDL's
// key code is the unshifted character; keys without one have the scan-code
// bit set), its US place and the modifiers. False for a keypad key that is
// nothing without Num Lock.
bool read_press(const SDL_Keysym& k, KeyPress& press) {
    for (const NamedKey& n : kNamedKeys)
        if (n.sdl == k.sym) press.named = n.key;
    for (const KeypadKey& n : kKeypadKeys)
        if (n.sdl == k.sym) {
            if (k.mod & KMOD_NUM)
                press.named = n.digit;
            else if (n.has_arrow)
                press.named = n.arrow;
            else
                return false;
        }
    if (k.sym > 0 && (k.sym & SDLK_SCANCODE_MASK) == 0) press.character = static_cast<char32_t>(k.sym);
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
        press.us_place = static_cast<Key>(static_cast<int>(Key::a) + (k.scancode - SDL_SCANCODE_A));
    // SDL's digit scan codes run 1..9 then 0, as the core's digit keys do.
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_0)
        press.us_place = static_cast<Key>(static_cast<int>(Key::digit_1) + (k.scancode - SDL_SCANCODE_1));
    for (const PlacedKey& p : kPlacedKeys)
        if (p.scancode == k.scancode) press.us_place = p.key;
    press.shift = (k.mod & KMOD_SHIFT) != 0;
    press.ctrl = (k.mod & KMOD_CTRL) != 0;
    press.alt = (k.mod & KMOD_ALT) != 0;
    press.caps_lock = (k.mod & KMOD_CAPS) != 0;
    return true;
}

}  // namespace

bool sdl_key(const SDL_Keysym& k, Key& key, unsigned& mods) {
    KeyPress press;
    return read_press(k, press) && program_key(press, key, mods);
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
