// Start-up, the main polling loop and shutdown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/caption_geometry.h"
#include "app/program.h"
#include "app/state.h"
#include "platform/graphics.h"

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
        mouse_call(3, 0, 0, 0);
        if (icon_area().contains(globcx, globdx)) {
            mouse_call(5, 0, 0, 0);
            if (globbx >= 1) {
                pop_menu();
                if (exit_status == 1) break;
            }
        } else if (caption_strip().contains(globcx, globdx)) {
            mouse_call(5, 0, 0, 0);
            if (globbx >= 1) {
                top_button();
                if (exit_status == 1) break;
            }
        }
        if (kbhit()) {
            key_call();
            if (mat == 107) break;  // Alt+F4
            if (mat == 104) {       // Alt+F1
                pop_menu();
                if (exit_status == 1) break;
            }
        }
    }

    closegraph();
    return 0;
}
