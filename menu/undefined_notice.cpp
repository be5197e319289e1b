// The notice for the menu commands that are not carried out ("Move" and
// "Size"): a raised panel beside the menu for half a second, then exactly
// the old pixels back. It reads no input meanwhile, so presses and keys made
// during it wait in the driver and the keyboard buffer for the menu loop.
#include "menu/menu.h"
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"

void unuse_func() {
    std::int16_t midx = minx + 210;
    std::int16_t midy = miny + 100;

    win_unu = get_image(midx - 30, midy - 20, midx + 80, midy + 20, win_unu);
    setfillstyle(1, 7);
    bar(midx - 30, midy - 20, midx + 80, midy + 20);
    setfillstyle(1, 15);
    bar(midx - 30, midy - 20, midx - 30, midy + 20);
    bar(midx - 30, midy - 20, midx + 79, midy - 20);
    setfillstyle(1, 0);
    bar(midx - 29, midy + 20, midx + 80, midy + 20);
    bar(midx + 80, midy - 20, midx + 80, midy + 20);
    setcolor(4);
    settextstyle(0, 0, 0);
    outtextxy(midx - 10, midy - 10, "Undefined");
    outtextxy(midx - 10, midy + 5, " Function");
    delay(500);
    win_unu = put_image(midx - 30, midy - 20, win_unu);
}
