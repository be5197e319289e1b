// The lit item of the open system menu. Each call moves menu_status at most
// one step: it lights the item whose row holds the pointer when none is lit,
// or un-lights the lit item when the pointer has left its row. Any other call
// draws nothing and only reads the mouse once at its end.
#include "menu/menu.h"
#include "menu/menu_items.h"
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"

namespace {

// Bar colour of item k: light grey where the item's command is unavailable
// in the current state, light blue where it is. "Move" and "Size" are always
// grey and "Close  Alt+F4" always blue.
std::int16_t bar_colour(int k) {
    switch (k) {
        case 1: return min_status == 1 ? 7 : 9;
        case 4: return hid_status == 1 ? 7 : 9;
        case 5: return max_status == 1 ? 7 : 9;
        case 6: return 9;
        default: return 7;
    }
}

void light(int k) {
    const MenuItem& item = kMenuItems[k - 1];
    menu_status = static_cast<std::int16_t>(k);
    std::int16_t colour1 = bar_colour(k), colour2 = 15;
    mouse_call(2, 0, 0, 0);
    menu_func =
        get_image(minx + item.bar_left, miny + item.bar_top, minx + item.bar_right, miny + item.bar_bottom, menu_func);
    setfillstyle(1, colour1);
    bar(minx + item.bar_left, miny + item.bar_top, minx + item.bar_right, miny + item.bar_bottom);
    settextstyle(1, 0, 0);
    setusercharsize(1, 2, 1, 2);
    setcolor(colour2);
    outtextxy(minx + item.label_x, miny + item.label_y, item.label);
    outtextxy(minx + item.mark_x, miny + item.mark_y, "_");
    mouse_call(1, 0, 0, 0);
}

void unlight(int k) {
    const MenuItem& item = kMenuItems[k - 1];
    menu_status = 0;
    mouse_call(2, 0, 0, 0);
    menu_func = put_image(minx + item.bar_left, miny + item.bar_top, menu_func);
    mouse_call(1, 0, 0, 0);
}

}  // namespace

void high_light() {
    // Light 1, un-light 1, light 2, un-light 2, ... : the first that holds acts.
    for (int k = 1; k <= kMenuItemCount; ++k) {
        bool inside = in_menu_row(k, globcx, globdx);
        if (menu_status == 0 && inside) {
            light(k);
            break;
        }
        if (menu_status == k && !inside) {
            unlight(k);
            break;
        }
    }
    mouse_call(3, 0, 0, 0);
}
