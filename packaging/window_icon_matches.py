#!/usr/bin/env python3
"""Whether an X window's icon (_NET_WM_ICON) is the picture in an RGB PNG.

  window_icon_matches.py WINDOW PNG

DISPLAY names the server. Exit status 0 when the window has exactly one icon,
of the PNG's size, every pixel opaque and of the PNG's colour; 1 otherwise,
with what differs on standard error. Needs python3-xlib.
"""
import os
import sys

from Xlib import X, display

# The PNG reader of the icon maker beside this file.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icons import png_rows  # noqa: E402


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    width, height, rows = png_rows(argv[2])
    d = display.Display()
    window = d.create_resource_object("window", int(argv[1], 0))
    prop = window.get_full_property(d.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    if prop is None:
        print("the window has no _NET_WM_ICON", file=sys.stderr)
        return 1
    icon = list(prop.value)
    if icon[:2] != [width, height] or len(icon) != 2 + width * height:
        print("the window's icon is %s, %d values; the picture is %dx%d" % (icon[:2], len(icon), width, height),
              file=sys.stderr)
        return 1
    for y in range(height):
        for x in range(width):
            r, g, b = rows[y][3 * x:3 * x + 3]
            want = 0xff000000 | r << 16 | g << 8 | b
            if icon[2 + y * width + x] & 0xffffffff != want:
                print("icon pixel (%d, %d) is 0x%08x, the picture's 0x%08x" % (x, y, icon[2 + y * width + x], want),
                      file=sys.stderr)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
