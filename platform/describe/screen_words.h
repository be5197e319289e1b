// The words for what is on the screen: one sentence for each change a user
// can see (the window's state, the system menu opening and closing, the lit
// item, the notice of an undefined function, the program's end), and a
// description of the whole screen as it is. Every host says the same: the
// window prints them (--announce), a script checks them (`said`), the page
// puts them in its live region and on its canvas. The texts are listed in
// the README's accessibility section.
#pragma once

#include <cstdint>
#include <string>

namespace platform::describe {

enum class WindowState : std::uint8_t { none, normal, maximised, minimised };

// What the screen shows, as far as words go.
struct Seen {
    WindowState window = WindowState::none;  // none until the first window is drawn
    bool menu_open = false;                  // the system menu answers
    bool panel_standing = false;             // its panel is on the screen, the menu closed
    int lit = 0;                             // the lit menu item, 1..6, 0 none
    bool notice = false;                     // the "Undefined Function" notice is up

    bool operator==(const Seen&) const = default;
};

// The system menu's items, 1..6 from the top.
inline constexpr int kMenuItems = 6;
// Item k's name and its key, as the menu shows them ("Close  Alt+F4" is
// named "Close").
const char* item_name(int k);
char item_key(int k);
// Whether item k is drawn in black (available) in `window`'s menu.
bool item_available(WindowState window, int k);

// The one sentence for the change from `was` to `now`; "" for a change with
// no words (the first window, an item going dark, the notice going away).
std::string change_words(const Seen& was, const Seen& now);
// The sentence for the end of the program.
std::string ended_words(int status);
// The screen as it is, for a description that follows it; "" before the
// first window.
std::string screen_words(const Seen& now);

}  // namespace platform::describe
