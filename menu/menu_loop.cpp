// The open system menu's loop: it alone reads the mouse and the keyboard
// until the menu is finished. Each pass lights the item under the pointer,
// acts on a counted press by where the last one was made, then on a key.
#include "menu/menu.h"
#include "menu/menu_items.h"
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"
#include "window/caption_geometry.h"
#include "window/window.h"

namespace {

enum class Next { stay, leave };

Next close_program() {
    exit_status = 1;
    return Next::leave;
}

// Esc repaints the state the window is in, which takes the menu away.
Next repaint_current_state() {
    if (max_status != 1 && hid_status != 1)
        min_window();
    else if (min_status != 1 && hid_status != 1)
        max_window();
    else if (min_status != 1 && max_status != 1)
        hid_window();
    return Next::leave;
}

// Dismissal by the icon: its feedback, then the pixels under the panel back.
Next dismiss(int bar_top) {
    const CaptionArea icon = icon_area(bar_top);
    mouse_pressed(icon.left, icon.top, icon.right, icon.bottom, 0, 15);
    win_min = put_image(minx + 1, miny + 41, win_min);
    activate = 0;
    return Next::leave;
}

// A press at (x, y), tested against the targets in order.
Next act_on_press(std::int16_t x, std::int16_t y) {
    if (in_menu_row(1, x, y)) {
        if (min_status == 1) return Next::stay;
        min_window();
        return Next::leave;
    }
    if (in_menu_row(2, x, y) || in_menu_row(3, x, y)) {
        unuse_func();
        return Next::stay;
    }
    if (in_menu_row(4, x, y)) {
        if (hid_status == 1) return Next::stay;
        hid_window();
        return Next::leave;
    }
    if (in_menu_row(5, x, y)) {
        if (max_status == 1) return Next::stay;
        max_window();
        return Next::leave;
    }
    if (in_menu_row(6, x, y)) return close_program();

    // The strip and the icon where they are when not minimised; while
    // minimised these rectangles lie `tall` above the strip and are ignored.
    if (caption_strip().contains(x, y)) {
        if (hid_status == 1) return Next::stay;
        top_button();
        return Next::leave;
    }
    if (icon_area().contains(x, y)) {
        if (hid_status == 1) return Next::stay;
        return dismiss(miny);
    }
    // The minimised strip's own icon and caption buttons.
    if (icon_area(miny + tall).contains(x, y)) {
        if (hid_status != 1) return Next::stay;
        dismiss(miny + tall);
        miny = miny + tall;
        return Next::leave;
    }
    if (caption_strip(miny + tall).contains(x, y)) {
        if (hid_status != 1) return Next::stay;
        miny = miny + tall;
        top_button();
        return Next::leave;
    }
    return Next::stay;
}

// A key by its scan code; letters act alike with Shift or Alt.
Next act_on_key(std::int16_t scan) {
    switch (scan) {
        case 19:  // R: Restore
            if (min_status == 1) return Next::stay;
            min_window();
            return Next::leave;
        case 50:  // M: Move
        case 31:  // S: Size
            unuse_func();
            return Next::stay;
        case 49:  // N: Minimize
            if (hid_status == 1) return Next::stay;
            hid_window();
            return Next::leave;
        case 45:  // X: Maximize
            if (max_status == 1) return Next::stay;
            max_window();
            return Next::leave;
        case 46:   // C
        case 107:  // Alt+F4
            return close_program();
        case 1:  // Esc
            return repaint_current_state();
        case 72:  // Up arrow, normal state only: the panel is left standing
            if (max_status == 1 || hid_status == 1) return Next::stay;
            high_light();
            return Next::leave;
        default: return Next::stay;
    }
}

}  // namespace

void pop_menu_option() {
    if (hid_status == 1) miny = miny - tall;

    for (;;) {
        mouse_call(3, 0, 0, 0);
        high_light();
        mouse_call(5, 0, 0, 0);
        if (globbx >= 1 && act_on_press(globcx, globdx) == Next::leave) break;
        if (kbhit()) {
            key_call();
            if (act_on_key(mat) == Next::leave) break;
        }
    }

    menu_status = 0;
    setusercharsize(1, 1, 1, 1);
    activate = 0;
}
