// The three window states. Each routine sets the window rectangle and the
// state flags, clears the screen and repaints everything: its backdrop, the
// common frame, the caption-button glyphs and, where there is one, the
// caption and the menu bar.
#include "app/program.h"
#include "app/state.h"
#include "platform/graphics.h"

namespace {

// Menu-bar labels with their x offsets from minx, and the row of each
// accelerator mark below minx/miny. "Window" has its mark one row lower.
struct MenuBarLabel {
    const char* text;
    std::int16_t dx;
    std::int16_t mark_dy;
};
constexpr MenuBarLabel kMenuBar[] = {
    {"File", 5, 38},      {"Edit", 55, 38},    {"View", 105, 38}, {"Go", 155, 38},
    {"Favorites", 190, 38}, {"Window", 280, 39}, {"Help", 350, 38},
};

// The caption in white, then the labels in black, then their marks. The
// caption stands one pixel right of and above the black word when maximised.
void caption_and_menu_bar(std::int16_t caption_dx, std::int16_t caption_dy) {
    setcolor(15);
    outtextxy(minx + caption_dx, miny + caption_dy, "Vovorev 1 - TALVERNIQUADORE");
    setcolor(0);
    for (const MenuBarLabel& label : kMenuBar) outtextxy(minx + label.dx, miny + 31, label.text);
    setcolor(0);
    for (const MenuBarLabel& label : kMenuBar) outtextxy(minx + label.dx, miny + label.mark_dy, "-");
}

}  // namespace

void max_window() {
    maxx = 638;
    maxy = 478;
    minx = 1;
    miny = 1;
    hid_status = 0;
    max_status = 1;
    min_status = 0;
    mouse_call(2, 0, 0, 0);
    cleardevice();

    // Backdrop over the whole screen but row 0 and column 0 (the bar runs
    // past the screen's edge and is clipped there), and a blue band whose
    // last rows show as a stripe under the title bar.
    setfillstyle(1, 7);
    bar(minx, miny, maxx + 9, maxy + 7);
    setfillstyle(1, 1);
    bar(minx, miny, maxx + 1, miny + 25);

    item_effect();
    min_button();
    caption_and_menu_bar(17, 6);
}

void min_window() {
    maxx = 510;
    maxy = 339;
    minx = 133;
    miny = 115;
    hid_status = 0;
    max_status = 0;
    min_status = 1;
    mouse_call(2, 0, 0, 0);
    cleardevice();

    // Outer panel, 10 pixels round the window. Its bottom and right edges
    // stay in the panel's own grey: the panel is lit on top and left only.
    setfillstyle(1, 7);
    bar(minx - 10, miny - 10, maxx + 10, maxy + 10);
    setfillstyle(1, 15);
    bar(minx - 10, miny - 10, maxx + 9, miny - 10);
    bar(minx - 10, miny - 10, minx - 10, maxy + 10);

    item_effect();
    max_button();
    caption_and_menu_bar(16, 7);
}

void hid_window() {
    maxx = 365;
    maxy = 470;
    minx = 215;
    miny = 450;
    hid_status = 1;
    max_status = 0;
    min_status = 0;
    mouse_call(2, 0, 0, 0);
    cleardevice();

    // The strip's outer panel, 5 pixels round it; the frame painter's band
    // extends it one row further down with dark grey edges.
    setfillstyle(1, 7);
    bar(minx - 5, miny - 5, maxx + 5, maxy + 5);
    setfillstyle(1, 15);
    bar(minx - 5, miny - 5, maxx + 4, miny - 5);
    bar(minx - 5, miny - 5, minx - 5, maxy + 5);

    item_effect();
    max_button();
    min_button();
}
