// Everything the three window states have in common: title bar, client area
// and its sunken frame, the icon and the caption buttons with their raised
// edges, the minimise and close glyphs, the black caption word and, for the
// minimised strip, the band under it. Later bars paint over earlier ones,
// so the order below is the picture.
#include "platform/graphics.h"
#include "services/state.h"
#include "window/caption_geometry.h"
#include "window/window.h"

void item_effect() {
    // Title bar, one column wider on the right than the window.
    setfillstyle(1, 9);
    bar(minx, miny, maxx + 1, miny + 22);

    if (hid_status != 1) {
        // Client area, then its frame: white right and bottom edges that
        // merge with it, black top and left edges that show. Row maxy - 1
        // is left to the backdrop.
        setfillstyle(1, 15);
        bar(minx + 2, miny + 50, maxx - 1, maxy - 2);
        setfillstyle(1, 15);
        bar(maxx, miny + 49, maxx, maxy);
        bar(minx + 1, maxy, maxx, maxy);
        setfillstyle(1, 0);
        bar(minx + 1, miny + 49, minx + 1, maxy - 1);
        bar(minx + 1, miny + 49, maxx - 1, miny + 49);
    }

    // Faces: close, maximise/restore, minimise, system-menu icon.
    setfillstyle(1, 7);
    bar(maxx - kCloseButton.face.from, miny + 2, maxx - kCloseButton.face.to, miny + 18);
    bar(maxx - kMaximiseButton.face.from, miny + 2, maxx - kMaximiseButton.face.to, miny + 18);
    bar(maxx - kMinimiseButton.face.from, miny + 2, maxx - kMinimiseButton.face.to, miny + 18);
    bar(minx + 5, miny + 2, minx + 15, miny + 18);

    // White top and left highlights. The minimise button's top line runs
    // one column past its face.
    setfillstyle(1, 15);
    bar(maxx - 20, miny + 2, maxx - 2, miny + 2);
    bar(maxx - 20, miny + 2, maxx - 20, miny + 18);
    bar(maxx - 43, miny + 2, maxx - 24, miny + 2);
    bar(maxx - 43, miny + 2, maxx - 43, miny + 18);
    bar(maxx - 63, miny + 2, maxx - 44, miny + 2);
    bar(maxx - 63, miny + 2, maxx - 63, miny + 18);
    bar(minx + 5, miny + 2, minx + 15, miny + 2);
    bar(minx + 5, miny + 2, minx + 5, miny + 18);

    // Black right and bottom shadows. The minimise button's bottom line
    // starts left of its face and stops two columns short of its right edge.
    setfillstyle(1, 0);
    bar(maxx - 1, miny + 2, maxx - 1, miny + 18);
    bar(maxx - 19, miny + 18, maxx - 1, miny + 18);
    bar(maxx - 23, miny + 2, maxx - 23, miny + 18);
    bar(maxx - 42, miny + 18, maxx - 23, miny + 18);
    bar(maxx - 45, miny + 2, maxx - 45, miny + 18);
    bar(maxx - 64, miny + 18, maxx - 47, miny + 18);
    bar(minx + 15, miny + 2, minx + 15, miny + 18);
    bar(minx + 6, miny + 18, minx + 15, miny + 18);

    // Close glyph: two bold chevrons that meet as a cross.
    settextstyle(0, 0, 0);
    setcolor(0);
    outtextxy(maxx - 17, miny + 7, ">");
    outtextxy(maxx - 15, miny + 7, ">");
    outtextxy(maxx - 10, miny + 7, "<");
    outtextxy(maxx - 12, miny + 7, "<");

    // The caption's first word in black; the white caption drawn later
    // covers it in the normal state and leaves it as a shadow when maximised.
    setcolor(0);
    outtextxy(minx + 16, miny + 7, "Vovorev");

    if (hid_status != 1) {
        // Minimise glyph.
        setfillstyle(1, 0);
        bar(maxx - 62, miny + 14, maxx - 48, miny + 16);
    } else {
        // Band under the strip: light grey, white left, dark grey right and
        // bottom; it covers the title bar's last two rows.
        setfillstyle(1, 7);
        bar(minx - 5, maxy + 1, maxx + 5, maxy + 6);
        setfillstyle(1, 15);
        bar(minx - 5, maxy + 1, minx - 5, maxy + 6);
        setfillstyle(1, 8);
        bar(maxx + 5, maxy + 1, maxx + 5, maxy + 6);
        bar(minx - 4, maxy + 6, maxx + 5, maxy + 6);
    }
}
