// The maximise and restore glyphs, painted onto the faces that the frame
// painter has just drawn. Both end by resetting the mouse driver and showing
// the pointer: that is what makes it visible again, at the centre of the
// screen, after every repaint of a window state.
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"
#include "window/window.h"

// One box with a three-row top edge, on the middle button.
void max_button() {
    setfillstyle(1, 0);
    bar(maxx - 40, miny + 4, maxx - 27, miny + 6);
    bar(maxx - 40, miny + 4, maxx - 40, miny + 16);
    bar(maxx - 27, miny + 4, maxx - 27, miny + 16);
    bar(maxx - 40, miny + 16, maxx - 27, miny + 16);
    mouse_call(0, 0, 0, 0);
    mouse_call(1, 0, 0, 0);
}

// Two overlapping boxes: a front one and the visible parts of one behind it,
// 4 pixels right and up. While minimised the glyph goes on the left button,
// so maxx is moved 20 pixels left for the drawing and put back after.
void min_button() {
    std::int16_t few = 20;
    if (hid_status == 1) maxx = maxx - few;
    setfillstyle(1, 0);
    bar(maxx - 40, miny + 8, maxx - 32, miny + 10);
    bar(maxx - 40, miny + 8, maxx - 40, miny + 16);
    bar(maxx - 32, miny + 8, maxx - 32, miny + 16);
    bar(maxx - 40, miny + 16, maxx - 32, miny + 16);
    bar(maxx - 36, miny + 4, maxx - 28, miny + 6);
    bar(maxx - 36, miny + 4, maxx - 36, miny + 8);
    bar(maxx - 28, miny + 4, maxx - 28, miny + 12);
    bar(maxx - 32, miny + 12, maxx - 28, miny + 12);
    if (hid_status == 1) maxx = maxx + few;
    mouse_call(0, 0, 0, 0);
    mouse_call(1, 0, 0, 0);
}
