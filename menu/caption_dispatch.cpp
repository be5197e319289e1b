// A press on the title bar's caption buttons. The pointer is read again
// here, so the button under it now decides; the command follows the release
// (the pressed feedback waits for it), not the press.
#include "app/program.h"
#include "app/state.h"
#include "platform/graphics.h"

void top_button() {
    mouse_call(3, 0, 0, 0);
    const bool on_bar_rows = miny + 2 <= globdx && globdx <= miny + 18;

    if (maxx - 63 <= globcx && globcx <= maxx - 45 && on_bar_rows) {
        // Minimise button; while minimised it restores.
        mouse_pressed(maxx - 63, miny + 2, maxx - 44, miny + 18, 0, 15);
        if (hid_status == 1)
            min_window();
        else
            hid_window();
    } else if (maxx - 42 <= globcx && globcx <= maxx - 25 && on_bar_rows) {
        // Maximise/restore button.
        mouse_pressed(maxx - 43, miny + 2, maxx - 24, miny + 18, 0, 15);
        if (max_status == 1)
            min_window();
        else
            max_window();
    } else if (maxx - 19 <= globcx && globcx <= maxx - 2 && on_bar_rows) {
        // Close button: only the request; the caller ends the program.
        mouse_pressed(maxx - 20, miny + 2, maxx - 1, miny + 18, 0, 15);
        exit_status = 1;
    } else if (minx + 5 <= globcx && globcx <= minx + 15 && on_bar_rows) {
        pop_menu();
    }
}
