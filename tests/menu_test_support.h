// Shared by the caption-button and system-menu tests: the three window states with
// where their menu stands, and opening the menu as the main loop does.
#pragma once

#include <cstdint>

#include "menu/menu.h"
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"
#include "tests/program_fixture.h"
#include "window/window.h"

namespace testing_program {

enum class WindowState { normal, maximised, minimised };

struct MenuState {
    WindowState state;
    const char* name;
    void (*enter)();
    int minx;
    int menu_top;        // miny as the menu is laid out (255 higher while minimised)
    int icon_x, icon_y;  // a point on the icon where it stands on the screen
    // Item k (1..6) is available, i.e. choosing it leaves the menu.
    bool available[7];
    // Bar colour of item k when lit.
    int bar_colour[7];
};

// clang-format off
inline constexpr MenuState kMenuStates[] = {
    {WindowState::normal, "normal", min_window, 133, 115, 143, 125,
     {false, false, false, false, true, true, true}, {0, 7, 7, 7, 9, 9, 9}},
    {WindowState::maximised, "maximised", max_window, 1, 1, 11, 11,
     {false, true, false, false, true, false, true}, {0, 9, 7, 7, 9, 7, 9}},
    {WindowState::minimised, "minimised", hid_window, 215, 195, 225, 460,
     {false, true, false, false, false, true, true}, {0, 9, 7, 7, 7, 9, 9}},
};
// clang-format on

inline WindowState window_state() {
    if (max_status == 1) return WindowState::maximised;
    if (hid_status == 1) return WindowState::minimised;
    return WindowState::normal;
}

}  // namespace testing_program
