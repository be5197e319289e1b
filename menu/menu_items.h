// The system menu's geometry: one row per item, all offsets from minx and
// from miny as the global holds it while the menu is up (the minimised
// window's menu opens `tall` pixels higher). The painters, the highlight
// and the loop all read this one table.
#pragma once

#include <cstdint>

struct MenuItem {
    const char* label;
    // Where a press chooses the item and the pointer lights it (inclusive).
    std::int16_t row_left, row_top, row_right, row_bottom;
    // The bar that is lit and saved underneath (inclusive).
    std::int16_t bar_left, bar_top, bar_right, bar_bottom;
    // Top-left points of the label and of its accelerator mark "_".
    std::int16_t label_x, label_y, mark_x, mark_y;
};

// Items 1..6: "Restore", "Move", "Size", "Minimize ", "Maximize ", "Close  Alt+F4".
// kMenuItems[k - 1] is item k, the value menu_status takes while it is lit.
inline constexpr int kMenuItemCount = 6;
// clang-format off
inline constexpr MenuItem kMenuItems[kMenuItemCount] = {
    {"Restore",       2, 42, 149, 73,   8, 43, 143, 72,   20, 50, 20, 51},
    {"Move",          3, 75, 149, 100,  8, 77, 143, 98,   20, 78, 20, 79},
    {"Size",          2, 103, 149, 130, 8, 105, 143, 128, 20, 105, 20, 106},
    {"Minimize ",     2, 131, 149, 160, 8, 133, 143, 158, 20, 135, 35, 136},
    {"Maximize ",     2, 161, 149, 189, 8, 163, 143, 187, 20, 165, 35, 166},
    {"Close  Alt+F4", 2, 191, 149, 239, 8, 193, 143, 236, 20, 200, 20, 201},
};
// clang-format on

// Whether (x, y) lies in item k's row, for the current minx and miny.
bool in_menu_row(int k, std::int16_t x, std::int16_t y);
