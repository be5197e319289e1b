"""What the X window tests need from the X protocol beyond xdotool.

  x_helper.py close WINDOW
      Connects, prints "ready", waits for a line on standard input, then
      sends WINDOW the close request a window manager sends when the user
      closes it (a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW)
      and prints "sent MICROSECONDS", the monotonic clock just before the
      send. xdotool's windowclose destroys the window instead, which is not
      what a desktop does.

  x_helper.py pointer-shown yes|no SECONDS
      Waits up to SECONDS until the X server's pointer is shown (its cursor
      image has a visible pixel) or hidden (all transparent, as SDL's hidden
      cursor is); prints "shown" or "hidden" as last seen and exits 0 when
      that was the state asked for, else 1.

  x_helper.py raw-image WINDOW
      Reads WINDOW's pixels back from the X server as it stores them
      (GetImage, ZPixmap) and prints one line "DEPTH BPP RMASK GMASK BMASK
      WIDTH HEIGHT" (masks of the window's visual, decimal), then one line of
      every pixel value in hexadecimal, row after row, separated by spaces.

  x_helper.py managed SECONDS
      Waits up to SECONDS until a window manager maps the windows it is
      asked to: maps a small window of its own and waits a second for the
      MapNotify, with a new window each try, since a window manager that has
      just taken the screen can still drop a map request it was sent while
      starting (and a program whose window that was would wait for ever).
      Exits 0 once one window was mapped, else 1.

  x_helper.py panel HEIGHT
      A panel along the bottom of the screen, HEIGHT pixels tall, as a
      desktop's task bar is: a dock window that reserves its rows
      (_NET_WM_STRUT_PARTIAL), so that the window manager's work area
      (_NET_WORKAREA) leaves them out. Stays until it is ended.

DISPLAY names the server. Needs python3-xlib.
"""
import select
import sys
import time

from Xlib import X, Xatom, Xutil, display
from Xlib.protocol import event


def close(window_id):
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    d.sync()
    print("ready", flush=True)
    sys.stdin.readline()
    sent = time.monotonic()
    window.send_event(message, event_mask=X.NoEventMask)
    d.sync()
    print("sent %d" % int(sent * 1e6), flush=True)
    return 0


def pointer_shown(want, seconds):
    d = display.Display()
    d.xfixes_query_version()
    root = d.screen().root
    until = time.monotonic() + seconds
    while True:
        image = d.xfixes_get_cursor_image(root)
        shown = any(pixel >> 24 for pixel in image.cursor_image)
        if shown == want or time.monotonic() > until:
            print("shown" if shown else "hidden", flush=True)
            return 0 if shown == want else 1
        time.sleep(0.02)


def managed(seconds):
    d = display.Display()
    root = d.screen().root
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        window = root.create_window(0, 0, 16, 16, 0, X.CopyFromParent, event_mask=X.StructureNotifyMask)
        window.map()
        d.flush()
        try_until = min(until, time.monotonic() + 1.0)
        while time.monotonic() < try_until:
            while d.pending_events():
                e = d.next_event()
                if e.type == X.MapNotify and e.window.id == window.id:
                    window.destroy()
                    d.sync()
                    return 0
            select.select([d.fileno()], [], [], max(0.0, try_until - time.monotonic()))
        window.destroy()
        d.sync()
    return 1


def panel(height):
    d = display.Display()
    screen = d.screen()
    width, bottom = screen.width_in_pixels, screen.height_in_pixels
    window = screen.root.create_window(0, bottom - height, width, height, 0, screen.root_depth,
                                       background_pixel=screen.white_pixel)
    window.change_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                           [d.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
    # left, right, top, bottom, then the start and end of each along its edge
    window.change_property(d.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                           [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
    window.change_property(d.intern_atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, height])
    # Its place is its own, not one the window manager picks.
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=0, y=bottom - height, width=width,
                               height=height)
    window.map()
    d.sync()
    while True:
        d.next_event()


def raw_image(window_id):
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    geometry = window.get_geometry()
    attributes = window.get_attributes()
    visual = None
    for depth in d.screen().allowed_depths:
        for v in depth.visuals:
            if v.visual_id == attributes.visual:
                visual = v
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    bpp = next(f.bits_per_pixel for f in d.display.info.pixmap_formats if f.depth == image.depth)
    pad = next(f.scanline_pad for f in d.display.info.pixmap_formats if f.depth == image.depth)
    row_bytes = ((geometry.width * bpp + pad - 1) // pad) * pad // 8
    little = d.display.info.image_byte_order == X.LSBFirst
    data = image.data
    size = bpp // 8
    values = []
    for y in range(geometry.height):
        row = data[y * row_bytes:(y + 1) * row_bytes]
        for x in range(geometry.width):
            values.append("%x" % int.from_bytes(row[x * size:(x + 1) * size], "little" if little else "big"))
    print(image.depth, bpp, visual.red_mask, visual.green_mask, visual.blue_mask, geometry.width, geometry.height)
    print(" ".join(values))
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "raw-image":
        return raw_image(int(argv[2], 0))
    if len(argv) == 3 and argv[1] == "close":
        return close(int(argv[2], 0))
    if len(argv) == 3 and argv[1] == "panel":
        return panel(int(argv[2]))
    if len(argv) == 3 and argv[1] == "managed":
        return managed(float(argv[2]))
    if len(argv) == 4 and argv[1] == "pointer-shown" and argv[2] in ("yes", "no"):
        return pointer_shown(argv[2] == "yes", float(argv[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
