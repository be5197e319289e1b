// A press on the title bar's caption buttons. The pointer is read again
// here, so the button under it now decides; the command follows the release
// (the pressed feedback waits for it), not the press.
#include "app/caption_geometry.h"
#include "app/program.h"
#include "app/state.h"
#include "platform/graphics.h"

void top_button() {
    mouse_call(3, 0, 0, 0);
    const CaptionArea strip = caption_strip();
    const bool on_bar_rows = strip.top <= globdx && globdx <= strip.bottom;

    if (maxx - 63 <= globcx && globcx <= maxx - 45 && on_bar_rows) {
        // Minimise button; while minimised it restores.
        mouse_pressed(maxx - 63, strip.top, maxx - 44, strip.bottom, 0, 15);
        if (hid_status == 1)
            min_window();
        else
            hid_window();
    } else if (maxx - 42 <= globcx && globcx <= maxx - 25 && on_bar_rows) {
        // Maximise/restore button.
        mouse_pressed(maxx - 43, strip.top, maxx - 24, strip.bottom, 0, 15);
        if (max_status == 1)
            min_window();
        else
            max_window();
    } else if (maxx - 19 <= globcx && globcx <= maxx - 2 && on_bar_rows) {
        // Close button: only the request; the caller ends the program.
        mouse_pressed(maxx - 20, strip.top, maxx - 1, strip.bottom, 0, 15);
        exit_status = 1;
    } else if (icon_area().contains(globcx, globdx)) {
        pop_menu();
    }
}
