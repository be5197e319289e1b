// Opening the system menu, by a press on the icon or by Alt+F1: save what
// the panel will cover, show the icon pushed in and raised again, paint the
// panel and the labels of the current state, then hand all input to the
// menu loop.
#include "menu/menu.h"
#include "menu/menu_items.h"
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"
#include "window/caption_geometry.h"

bool in_menu_row(int k, std::int16_t x, std::int16_t y) {
    const MenuItem& item = kMenuItems[k - 1];
    return minx + item.row_left <= x && x <= minx + item.row_right && miny + item.row_top <= y &&
           y <= miny + item.row_bottom;
}

namespace {

// The raised panel with its etched separator above "Close  Alt+F4".
void paint_panel() {
    setfillstyle(1, 7);
    bar(minx + 1, miny + 41, minx + 150, miny + 240);
    setfillstyle(1, 15);
    bar(minx + 1, miny + 41, minx + 1, miny + 239);
    bar(minx + 2, miny + 42, minx + 2, miny + 238);
    bar(minx + 1, miny + 41, minx + 149, miny + 41);
    bar(minx + 2, miny + 42, minx + 149, miny + 42);
    setfillstyle(1, 0);
    bar(minx + 150, miny + 42, minx + 150, miny + 240);
    bar(minx + 1, miny + 240, minx + 150, miny + 240);
    setfillstyle(1, 8);
    bar(minx + 149, miny + 42, minx + 149, miny + 239);
    bar(minx + 2, miny + 239, minx + 149, miny + 239);
    setfillstyle(1, 15);
    bar(minx + 5, miny + 191, minx + 145, miny + 191);
    setfillstyle(1, 8);
    bar(minx + 5, miny + 190, minx + 145, miny + 190);
}

// Writes the six labels at half size, then the six marks at full size, each
// in its colour: 0 available, 8 not. The colour is set only when it changes.
void write_labels(const std::int16_t (&colours)[kMenuItemCount]) {
    settextstyle(1, 0, 0);
    setusercharsize(1, 2, 1, 2);
    std::int16_t in_force = -1;
    for (int k = 0; k < kMenuItemCount; ++k) {
        if (colours[k] != in_force) setcolor(in_force = colours[k]);
        outtextxy(minx + kMenuItems[k].label_x, miny + kMenuItems[k].label_y, kMenuItems[k].label);
    }
    setusercharsize(1, 1, 1, 1);
    for (int k = 0; k < kMenuItemCount; ++k) {
        if (colours[k] != in_force) setcolor(in_force = colours[k]);
        outtextxy(minx + kMenuItems[k].mark_x, miny + kMenuItems[k].mark_y, "_");
    }
}

}  // namespace

void min_invisible() {
    static constexpr std::int16_t colours[kMenuItemCount] = {8, 8, 8, 0, 0, 0};
    write_labels(colours);
}

void hid_invisible() {
    static constexpr std::int16_t colours[kMenuItemCount] = {0, 8, 8, 8, 0, 0};
    write_labels(colours);
}

void max_invisible() {
    static constexpr std::int16_t colours[kMenuItemCount] = {0, 8, 8, 0, 8, 0};
    write_labels(colours);
}

namespace {

// Save what the panel will cover, show the icon's feedback at its true place,
// paint the panel and the labels of the current state, then run the loop.
void open_menu(void (*feedback)(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t)) {
    if (hid_status == 1) miny = miny - tall;
    win_min = get_image(minx + 1, miny + 41, minx + 150, miny + 240, win_min);
    activate = 1;
    if (hid_status == 1) miny = miny + tall;

    const CaptionArea icon = icon_area();
    feedback(icon.left, icon.top, icon.right, icon.bottom, 0, 15);

    if (hid_status == 1) miny = miny - tall;
    paint_panel();
    if (hid_status != 1 && max_status != 1)
        min_invisible();
    else if (min_status != 1 && max_status != 1)
        hid_invisible();
    else if (min_status != 1 && hid_status != 1)
        max_invisible();
    if (hid_status == 1) miny = miny + tall;

    pop_menu_option();
}

}  // namespace

// Opened by a press on the icon: the panel follows that press's release.
void pop_menu() { open_menu(mouse_pressed); }

// Opened by Alt+F1: at once, with no release to wait for unless the left
// button is held down. Presses counted before the key belong to no menu
// row; they are taken here so that the loop's first request cannot find one.
void pop_menu_by_key() {
    mouse_call(5, 0, 0, 0);
    open_menu(key_pressed);
}
