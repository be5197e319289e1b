// The three window states. Each routine sets the window rectangle and the
// state flags, clears the screen and repaints everything: its backdrop, the
// common frame, the caption-button glyphs and, where there is one, the
// caption and the menu bar.
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"
#include "window/window.h"

namespace {

// Menu-bar labels with their x offsets from minx, and the row of each
// accelerator mark below minx/miny. "Window" has its mark one row lower.
struct MenuBarLabel {
    const char* text;
    std::int16_t dx;
    std::int16_t mark_dy;
};
// clang-format off
constexpr MenuBarLabel kMenuBar[] = {
    {"File", 5, 38},      {"Edit", 55, 38},    {"View", 105, 38}, {"Go", 155, 38},
    {"Favorites", 190, 38}, {"Window", 280, 39}, {"Help", 350, 38},
};
// clang-format on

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

// The first steps of every state routine: the state's rectangle and flags,
// the pointer hidden (the glyph painters show it again at their end) and a
// black screen.
void enter_state(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::int16_t hidden,
                 std::int16_t maximised, std::int16_t normal) {
    maxx = right;
    maxy = bottom;
    minx = left;
    miny = top;
    hid_status = hidden;
    max_status = maximised;
    min_status = normal;
    mouse_call(2, 0, 0, 0);
    cleardevice();
}

// The light grey panel `margin` pixels round the window, lit by a white line
// along its top (one column short of its right edge) and its left. Its
// bottom and right edges stay in the panel's own grey.
void outer_panel(std::int16_t margin) {
    setfillstyle(1, 7);
    bar(minx - margin, miny - margin, maxx + margin, maxy + margin);
    setfillstyle(1, 15);
    bar(minx - margin, miny - margin, maxx + margin - 1, miny - margin);
    bar(minx - margin, miny - margin, minx - margin, maxy + margin);
}

}  // namespace

void max_window() {
    enter_state(1, 1, 638, 478, 0, 1, 0);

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
    enter_state(133, 115, 510, 339, 0, 0, 1);
    outer_panel(10);

    item_effect();
    max_button();
    caption_and_menu_bar(16, 7);
}

void hid_window() {
    enter_state(215, 450, 365, 470, 1, 0, 0);
    // The frame painter's band extends this panel one row further down,
    // with dark grey edges.
    outer_panel(5);

    item_effect();
    max_button();
    min_button();
}
