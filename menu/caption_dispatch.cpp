// A press on the title bar's caption buttons. The pointer is read again
// here, so the button under it now decides; the command follows the release
// (the pressed feedback waits for it), not the press.
#include "menu/menu.h"
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"
#include "window/caption_geometry.h"
#include "window/window.h"

void top_button() {
    mouse_call(3, 0, 0, 0);
    const CaptionArea strip = caption_strip();
    const bool on_bar_rows = strip.top <= globdx && globdx <= strip.bottom;

    const auto pressed = [&](const CaptionButton& b) {
        mouse_pressed(maxx - b.feedback.from, strip.top, maxx - b.feedback.to, strip.bottom, 0, 15);
    };
    if (kMinimiseButton.hit.contains(globcx) && on_bar_rows) {
        // Minimise button; while minimised it restores.
        pressed(kMinimiseButton);
        if (hid_status == 1)
            min_window();
        else
            hid_window();
    } else if (kMaximiseButton.hit.contains(globcx) && on_bar_rows) {
        // Maximise/restore button.
        pressed(kMaximiseButton);
        if (max_status == 1)
            min_window();
        else
            max_window();
    } else if (kCloseButton.hit.contains(globcx) && on_bar_rows) {
        // Close button: only the request; the caller ends the program.
        pressed(kCloseButton);
        exit_status = 1;
    } else if (icon_area().contains(globcx, globdx)) {
        pop_menu();
    }
}
