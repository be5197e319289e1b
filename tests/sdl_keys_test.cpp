// SDL's key events read into the core's key presses (hosts/sdl/sdl_keys.h):
// the key code is the layout's unshifted character, the scan code the key's
// US place; the keypad by Num Lock; the keys the window keeps for itself.
#include <gtest/gtest.h>

#include "platform/hosts/sdl/sdl_keys.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::Key;
using platform::kNone;
using platform::kShift;

SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.sym = sym;
    k.scancode = scancode;
    k.mod = mod;
    return k;
}

struct Case {
    const char* what;
    SDL_Keysym keysym;
    bool taken;
    Key key;
    unsigned mods;
};

const Case kCases[] = {
    {"a letter", keysym('r', SDL_SCANCODE_R), true, Key::r, kNone},
    {"Shift+letter", keysym('r', SDL_SCANCODE_R, KMOD_LSHIFT), true, Key::r, kShift},
    {"Caps Lock", keysym('r', SDL_SCANCODE_R, KMOD_CAPS), true, Key::r, kShift},
    {"Caps Lock and Shift", keysym('r', SDL_SCANCODE_R, KMOD_CAPS | KMOD_RSHIFT), true, Key::r, kNone},
    {"Alt+F4", keysym(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT), true, Key::f4, kAlt},
    {"Ctrl+Alt+letter", keysym('c', SDL_SCANCODE_C, KMOD_LCTRL | KMOD_RALT), true, Key::c, kCtrl | kAlt},
    {"Enter on the keypad", keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), true, Key::enter, kNone},
    {"keypad 8 with Num Lock", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM), true, Key::digit_8, kNone},
    {"keypad 8 without: the up arrow", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8), true, Key::up, kNone},
    {"keypad 7 without: nothing", keysym(SDLK_KP_7, SDL_SCANCODE_KP_7), false, Key::esc, kNone},
    {"';'", keysym(';', SDL_SCANCODE_SEMICOLON), true, Key::semicolon, kNone},
    {"Shift+';'", keysym(';', SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT), true, Key::semicolon, kShift},
    {"AZERTY's ',' is the comma, not M", keysym(',', SDL_SCANCODE_M), true, Key::comma, kNone},
    {"AZERTY's A is A, not Q", keysym('a', SDL_SCANCODE_Q), true, Key::a, kNone},
    {"AZERTY's '&' is Shift+7", keysym('&', SDL_SCANCODE_1), true, Key::digit_7, kShift},
    {"AZERTY's 'é' by its place", keysym(0xE9, SDL_SCANCODE_2), true, Key::digit_2, kNone},
    {"Cyrillic by its place", keysym(0x0444, SDL_SCANCODE_A), true, Key::a, kNone},
    {"Greek by its place, with Shift", keysym(0x03C9, SDL_SCANCODE_V, KMOD_LSHIFT), true, Key::v, kShift},
    {"a digit by its place", keysym(0x0431, SDL_SCANCODE_0), true, Key::digit_0, kNone},
    {"Home, which the program has no key for", keysym(SDLK_HOME, SDL_SCANCODE_HOME), false, Key::esc, kNone},
    {"Shift alone", keysym(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), false, Key::esc, kNone},
};

TEST(SdlKeys, EveryKeyEventMapsAsOnWindowsAndInThePage) {
    for (const Case& c : kCases) {
        Key key = Key::esc;
        unsigned mods = 99;
        const bool taken = platform::sdl_key(c.keysym, key, mods);
        EXPECT_EQ(taken, c.taken) << c.what;
        if (!c.taken || !taken) continue;
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(mods, c.mods) << c.what;
    }
}

TEST(SdlKeys, F11AndAltEnterSwitchFullScreenOnly) {
    EXPECT_TRUE(platform::is_fullscreen_toggle(keysym(SDLK_F11, SDL_SCANCODE_F11)));
    EXPECT_TRUE(platform::is_fullscreen_toggle(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)));
    EXPECT_TRUE(platform::is_fullscreen_toggle(keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT)));
    EXPECT_FALSE(platform::is_fullscreen_toggle(keysym(SDLK_F11, SDL_SCANCODE_F11, KMOD_LSHIFT)));
    EXPECT_FALSE(platform::is_fullscreen_toggle(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN)));
    EXPECT_FALSE(platform::is_fullscreen_toggle(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL)));
}

}  // namespace
