// Start-up, the main polling loop and shutdown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "menu/menu.h"
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"
#include "window/caption_geometry.h"
#include "window/window.h"

int main() {
    std::int16_t gdriver, gmode, errorcode;

    reset_program_state();
    gdriver = 0;
    initgraph(&gdriver, &gmode, "");
    errorcode = graphresult();
    if (errorcode != 0) {
        std::printf("Graphics error: %s\n", grapherrormsg(errorcode));
        std::printf("Press any key to halt:");
        std::fflush(stdout);
        getch();
        std::exit(1);
    }

    mouse_call(0, 0, 0, 0);
    mouse_call(1, 0, 0, 0);
    min_window();

    for (;;) {
        // Every pass takes the presses the driver has counted, and the last
        // one acts only where it was made: on the icon it opens the system
        // menu, on the caption-button strip it goes to the caption buttons.
        // A press anywhere else is dropped here, so it cannot act later when
        // the pointer merely passes over a control.
        mouse_call(5, 0, 0, 0);
        if (globbx >= 1) {
            if (icon_area().contains(globcx, globdx)) {
                pop_menu();
                if (exit_status == 1) break;
            } else if (caption_strip().contains(globcx, globdx)) {
                top_button();
                if (exit_status == 1) break;
            }
        }
        if (kbhit()) {
            key_call();
            if (mat == 107) break;  // Alt+F4
            if (mat == 104) {       // Alt+F1: the menu opens at once
                pop_menu_by_key();
                if (exit_status == 1) break;
            }
        }
    }

    closegraph();
    return 0;
}
