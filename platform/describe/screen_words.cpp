#include "platform/describe/screen_words.h"

namespace platform::describe {

namespace {

struct Item {
    const char* name;
    char key;
    // Drawn in black in the menu of the normal, maximised, minimised window.
    bool available[3];
};
// "Move" and "Size" are grey in every state (they only show the notice).
constexpr Item kItems[kMenuItems] = {
    {"Restore", 'R', {false, true, true}},  {"Move", 'M', {false, false, false}},
    {"Size", 'S', {false, false, false}},   {"Minimize", 'N', {true, true, false}},
    {"Maximize", 'X', {true, false, true}}, {"Close", 'C', {true, true, true}},
};

int state_index(WindowState window) {
    switch (window) {
        case WindowState::maximised: return 1;
        case WindowState::minimised: return 2;
        default: return 0;
    }
}

struct StateWords {
    const char* changed;  // said when the window comes into this state
    const char* shown;    // the start of the screen's description
    const char* buttons;  // the title bar's controls, left to right
};
constexpr StateWords kStates[3] = {
    {"Window restored.", "Vovorev 1 - TALVERNIQUADORE, a window in its normal size.",
     "Title bar: System menu, Minimize, Maximize, Close. Menu bar: File, Edit, View, Go, Favorites, Window, Help."},
    {"Window maximised.", "Vovorev 1 - TALVERNIQUADORE, maximised to the whole screen.",
     "Title bar: System menu, Minimize, Restore, Close. Menu bar: File, Edit, View, Go, Favorites, Window, Help."},
    {"Window minimised to a strip at the bottom of the screen.",
     "Vovorev, minimised to a strip at the bottom of the screen.", "Strip: System menu, Restore, Maximize, Close."},
};

constexpr const char* kMenuClosed = "System menu closed.";
// Up in the normal window's menu (or a press in the caption strip that hits
// no button) leaves the loop without taking the panel away.
constexpr const char* kPanelLeft = "System menu closed. Its panel stays on the screen.";
constexpr const char* kNotice = "Undefined Function.";

std::string available_list(WindowState window) {
    std::string list;
    for (int k = 1; k <= kMenuItems; ++k) {
        if (!item_available(window, k)) continue;
        if (!list.empty()) list += ", ";
        list += item_name(k);
        list += ' ';
        list += item_key(k);
    }
    return list;
}

std::string menu_open_words(WindowState window) {
    return "System menu open. Available: " + available_list(window) + ". Esc closes it.";
}

std::string lit_words(WindowState window, int k) {
    std::string words = item_name(k);
    words += item_available(window, k) ? "." : ", unavailable.";
    return words;
}

}  // namespace

const char* item_name(int k) { return k >= 1 && k <= kMenuItems ? kItems[k - 1].name : ""; }

char item_key(int k) { return k >= 1 && k <= kMenuItems ? kItems[k - 1].key : '?'; }

bool item_available(WindowState window, int k) {
    if (window == WindowState::none || k < 1 || k > kMenuItems) return false;
    return kItems[k - 1].available[state_index(window)];
}

// One change, one sentence: a new window state says only that (the menu
// that chose it is gone with the repaint), and the menu's own changes come
// before what happens inside it.
std::string change_words(const Seen& was, const Seen& now) {
    if (now.window != was.window)
        return was.window == WindowState::none || now.window == WindowState::none
                   ? std::string()
                   : kStates[state_index(now.window)].changed;
    if (now.menu_open && !was.menu_open) return menu_open_words(now.window);
    if (!now.menu_open && was.menu_open) return now.panel_standing ? kPanelLeft : kMenuClosed;
    if (now.notice && !was.notice) return kNotice;
    if (now.menu_open && now.lit != was.lit && now.lit != 0) return lit_words(now.window, now.lit);
    return {};
}

std::string ended_words(int status) { return "The program ended with status " + std::to_string(status) + "."; }

std::string screen_words(const Seen& now) {
    if (now.window == WindowState::none) return {};
    const StateWords& state = kStates[state_index(now.window)];
    std::string words = std::string(state.shown) + " " + state.buttons;
    if (now.menu_open) {
        words += " " + menu_open_words(now.window);
        if (now.lit != 0) words += " Lit: " + lit_words(now.window, now.lit);
    } else if (now.panel_standing) {
        words += " The system menu's panel stays on the screen and does not answer.";
    }
    if (now.notice) words += " Notice: Undefined Function.";
    return words;
}

}  // namespace platform::describe
