#!/usr/bin/env python3
"""The installer's pictures, cut from the program's own screen:

  make_artwork.py DOCS_FOLDER OUT_FOLDER

The screen is the pictures in docs/ that `make screenshots` makes from the
program (640 x 480, one picture pixel a screen pixel), cut at whole pixels,
nothing scaled or blended:
  wizard.bmp  164 x 314, the welcome and finish pages' side: the window's
              left edge with its system menu open, on the black desktop
  header.bmp  150 x 57, the other pages' top corner: the frame, the
              system-menu box, the start of the title and the menu bar
24-bit BMPs, the form NSIS's Modern UI takes. Standard library only."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_icons import png_rows  # noqa: E402

# (out name, screen picture, left, top, width, height)
CUTS = (
    ("wizard.bmp", "menu-normal.png", 124, 40, 164, 314),
    ("header.bmp", "normal.png", 124, 104, 150, 57),
)


def bmp_bytes(rows, width):
    """A 24-bit bottom-up BMP of rows of RGB bytes."""
    stride = (3 * width + 3) // 4 * 4
    pixels = b"".join(
        b"".join(bytes((row[3 * x + 2], row[3 * x + 1], row[3 * x])) for x in range(width)).ljust(stride, b"\0")
        for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, width, len(rows), 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    docs, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name, picture, left, top, width, height in CUTS:
        screen_width, screen_height, rows = png_rows(os.path.join(docs, picture))
        if left + width > screen_width or top + height > screen_height:
            print("make_artwork: %s is smaller than the cut for %s" % (picture, name), file=sys.stderr)
            return 1
        cut = [row[3 * left:3 * (left + width)] for row in rows[top:top + height]]
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp_bytes(cut, width))
    return 0


if __name__ == "__main__":
    sys.exit(main())
