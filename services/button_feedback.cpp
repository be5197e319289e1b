// The pushed-in and raised looks of a button, and the wait for the release.
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"

// Outline of a rectangle: top and left in c1, right and bottom in c2. The
// right and bottom edges come last, so three corners end up in c2.
void control(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1, std::int16_t c2) {
    setcolor(c1);
    line(x1, y1, x2, y1);
    line(x1, y1, x1, y2);
    setcolor(c2);
    line(x2, y2, x2, y1);
    line(x2, y2, x1, y2);
}

// The outline drawn with the driver's arrow taken off the screen, so that
// the arrow's saved background stays right.
static void outline_without_arrow(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t c1,
                                  std::int16_t c2) {
    mouse_call(2, 0, 0, 0);
    control(a, b, c, d, c1, c2);
    mouse_call(1, 0, 0, 0);
}

// Shows the button pushed in until the driver reports a release of the left
// button, then raised again. The release is polled every 100 ms; one that
// was counted before the wait began ends it at the first request.
void mouse_pressed(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t c1, std::int16_t c2) {
    outline_without_arrow(a, b, c, d, c1, c2);
    do {
        delay(100);
        mouse_call(6, 0, 0, 0);
        if (globbx >= 1) {
            outline_without_arrow(a, b, c, d, c2, c1);
            can_exit = 1;
        }
    } while (can_exit == 0);
    can_exit = 0;
}

// The same looks for a button operated from the keyboard. No release is
// owed, so the pushed-in look shows for one 100 ms step and is raised again;
// only a left button that is actually held down (a press that began before
// the key) keeps it pushed in, until the button comes up. The driver's
// counts of presses and releases are left alone.
void key_pressed(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t c1, std::int16_t c2) {
    outline_without_arrow(a, b, c, d, c1, c2);
    do {
        delay(100);
        mouse_call(3, 0, 0, 0);
    } while ((globbx & 1) != 0);
    outline_without_arrow(a, b, c, d, c2, c1);
}
