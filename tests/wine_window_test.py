#!/usr/bin/python3
"""The Windows program's window under wine, in an X server of its own with
openbox managing it:

  wine_window_test.py VOVOREV_EXE PICTURE_FOLDER

The window's pixels (read from the X server) are compared with the pixel
tables the headless runs check (tests/window_pixel_tables.h, and the menu's
rows of tests/x_fixture.h) in the normal, maximised, minimised and restored
states reached by clicks on the program's buttons through xdotool, with the
menu open by Alt+F1, a press released outside the window (the capture
brings the release),
F11's full screen and back, and letterboxed when the window manager
maximises the window. Alt+F4, the window manager's close request and Ctrl+C (SIGINT,
which wine makes the console's Ctrl+C) each end the program with status 0. Print Screen writes the PNG a script's snap writes. Each
state's picture is kept in PICTURE_FOLDER (PPM) to be looked at.

The wine prefix comes from tools/windows_test.sh. Each session has a
wineserver of its own, started once its X server is up: wine's desktop
process (explorer.exe) takes the display of the client that starts it, and
one started with none, or with the display of an X server since gone, never
shows a window. So this test runs alone (ctest label windows_display).
Each wait is a guard against a hang (10 s), not a measurement."""
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import Xlib.error
from Xlib import X, display

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUARD = 10.0
DESKTOP = (1600, 1200)
TITLE = "Vovorev 1 - TALVERNIQUADORE"
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
ARROW = (11, 19)
WINE = "/usr/lib/wine/wine64"  # not Debian's wrapper, which complains of no 32-bit wine


def tables():
    """Every PixelCheck array and Spot of the two headers, by name."""
    text = open(os.path.join(ROOT, "tests", "window_pixel_tables.h")).read()
    text += open(os.path.join(ROOT, "tests", "x_fixture.h")).read()
    colours = dict(re.findall(r"(\w+) = (\d+)", re.search(r"namespace pixel_colour \{(.*?)\}", text, re.S).group(1)))
    found = {}
    for name, body in re.findall(r"PixelCheck (k\w+)\[\] = \{(.*?)\n\};", text, re.S):
        rows = re.findall(r'\{(\d+), (\d+), (\w+), "([^"]*)"\}', body)
        found[name] = [(int(x), int(y), int(colours.get(c, c)), what) for x, y, c, what in rows]
    for name, x, y in re.findall(r"(k\w+)\{(\d+), (\d+)\}", text):
        found[name] = (int(x), int(y))
    return found


def placement(w, h):
    """Where the 640 x 480 screen sits in a client area of w x h (whole scales)."""
    scale = max(1, min(w // 640, h // 480))
    return (w - 640 * scale) // 2, (h - 480 * scale) // 2, scale


class Session:
    def __init__(self, exe, pictures):
        self.exe, self.pictures = exe, pictures
        self.folder = tempfile.mkdtemp(prefix="vovorev-wine-")
        self.processes = []
        self.x = self.start_x_server()
        # openbox's own settings but for its Print binding (it would run
        # scrot, and say so in a dialog that holds the keyboard when there
        # is none): Print Screen is the program's key here.
        config = os.path.join(self.folder, "rc.xml")
        rc = open("/etc/xdg/openbox/rc.xml").read()
        open(config, "w").write(re.sub(r'<keybind key="(A-)?Print">.*?</keybind>', "", rc, flags=re.S))
        wm = subprocess.Popen(["openbox", "--sm-disable", "--config-file", config], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        self.wait_for(lambda: self.x.screen().root.get_full_property(self.x.intern_atom("_NET_SUPPORTING_WM_CHECK"),
                                                                     X.AnyPropertyType) is not None, "openbox")
        self.program = None
        # The wineserver and its desktop for this display, started with
        # their streams on /dev/null so that nothing waits on them.
        subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run([WINE, "reg", "query", "HKCU\\Software\\Wine"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=3 * GUARD)

    def start_x_server(self):
        """A private Xvfb and the test's own connection to it. Xvfb writes
        its number and then a newline, in two writes, and ends at once if
        the second finds the pipe closed: the number is read to its newline.
        Under load a server that has just said its number can still turn a
        first connection away (tried again while it runs); one that ends
        before anyone connected is started anew, three times at most."""
        for attempt in range(3):
            read, write = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % DESKTOP,
                                     "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            said = b""
            while not said.endswith(b"\n"):
                chunk = os.read(read, 16)
                if not chunk:
                    break
                said += chunk
            os.close(read)
            number = said.decode().strip()
            self.env = dict(os.environ, DISPLAY=":" + number)
            self.env.pop("WAYLAND_DISPLAY", None)
            until = time.monotonic() + GUARD
            while True:
                try:
                    connection = display.Display(self.env["DISPLAY"])
                    self.processes.append(xvfb)
                    return connection
                except (OSError, Xlib.error.DisplayError, Xlib.error.ConnectionClosedError) as error:
                    failure = "cannot connect to Xvfb at %s: %s" % (self.env["DISPLAY"], error)
                    if xvfb.poll() is not None or time.monotonic() > until:
                        break
                    time.sleep(0.1)
            if xvfb.poll() is None:
                xvfb.terminate()
            xvfb.wait()
        raise AssertionError(failure)

    def close(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=3 * GUARD)
        for p in reversed(self.processes):
            p.terminate()
            p.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def wait_for(self, condition, what, guard=GUARD):
        until = time.monotonic() + guard
        while True:
            result = condition()
            if result or time.monotonic() > until:
                if not result:
                    raise AssertionError("gave up waiting for " + what)
                return result
            time.sleep(0.02)

    def tool(self, *argv):
        return subprocess.run(argv, env=self.env, check=True, capture_output=True, text=True, timeout=GUARD).stdout

    def start(self, *args, terminal=False):
        """The program under wine; with terminal, its input a terminal of
        its own (a pseudo-terminal), as when it is typed in a shell: only
        then does wine give the GUI program a console."""
        stdin, self.terminal = subprocess.DEVNULL, None
        if terminal:
            self.terminal, stdin = pty.openpty()
        self.program = subprocess.Popen([WINE, self.exe] + list(args), env=self.env, cwd=self.folder,
                                        stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if terminal:
            os.close(stdin)
        search = ["xdotool", "search", "--onlyvisible", "--name", TITLE]
        # The first window of a new prefix waits for wine to set its
        # display up: a longer guard.
        found = self.wait_for(lambda: subprocess.run(search, env=self.env, capture_output=True, text=True).stdout.split(),
                              "the window", 3 * GUARD)
        self.window = self.x.create_resource_object("window", int(found[0]))

    def end(self):
        try:
            status = self.program.wait(GUARD)
        except subprocess.TimeoutExpired:
            self.program.kill()
            status = None
        self.program.stderr.close()
        self.program = None
        if self.terminal is not None:
            os.close(self.terminal)
            self.terminal = None
        return status

    def picture(self):
        g = self.window.get_geometry()
        raw = self.window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
        return g.width, g.height, raw

    def save(self, name, picture):
        w, h, raw = picture
        rgb = bytearray(w * h * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        with open(os.path.join(self.pictures, name + ".ppm"), "wb") as f:
            f.write(b"P6 %d %d 255\n" % (w, h) + bytes(rgb))

    def arrow_at(self):
        """The screen pixel the driver's arrow is drawn at: where the X pointer is."""
        p = self.window.query_pointer()
        g = self.window.get_geometry()
        left, top, scale = placement(g.width, g.height)
        return (p.win_x - left) // scale, (p.win_y - top) // scale

    def problems(self, rows, picture):
        w, h, raw = picture
        left, top, scale = placement(w, h)
        ax, ay = self.arrow_at()
        found = []
        for x, y, colour, what in rows:
            if ax <= x < ax + ARROW[0] and ay <= y < ay + ARROW[1]:
                continue  # under the arrow
            i = 4 * ((top + y * scale) * w + left + x * scale)
            got = raw[i + 2] << 16 | raw[i + 1] << 8 | raw[i]
            if got != PALETTE[colour]:
                found.append("(%d, %d) %s: %06x, not %06x" % (x, y, what, got, PALETTE[colour]))
        return found

    def expect(self, name, *row_sets):
        rows = [r for rs in row_sets for r in rs]
        last = []
        until = time.monotonic() + GUARD
        while True:
            picture = self.picture()
            last = self.problems(rows, picture)
            if not last or time.monotonic() > until:
                break
            time.sleep(0.05)
        self.save(name, picture)
        if last:
            raise AssertionError(name + ":\n  " + "\n  ".join(last))

    def click(self, spot):
        g = self.window.get_geometry()
        left, top, scale = placement(g.width, g.height)
        self.tool("xdotool", "mousemove", "--window", str(self.window.id), str(left + spot[0] * scale + scale - 1),
                  str(top + spot[1] * scale + scale - 1), "click", "1")

    def key(self, keys):
        self.tool("xdotool", "key", keys)

    def focus(self):
        self.tool("xdotool", "windowactivate", "--sync", str(self.window.id))


def png_pixels(path):
    """The RGB bytes of an 8-bit RGB PNG (stb's and libpng's filters alike)."""
    sys.path.insert(0, os.path.join(ROOT, "packaging"))
    from make_icons import png_rows
    return png_rows(path)


def states(s, t):
    """The program's window states by its buttons, and the menu."""
    s.start("--scale", "1")
    s.focus()
    s.expect("normal", t["kNormalPixels"])
    s.click(t["kNormalMaximise"])
    s.expect("maximised", t["kMaximisedPixels"])
    s.click(t["kMaximisedRestore"])
    s.expect("restored", t["kNormalPixels"])
    s.click(t["kNormalMinimise"])
    s.expect("minimised", t["kMinimisedPixels"])
    s.click(t["kMinimisedRestore"])
    s.expect("restored-from-minimised", t["kNormalPixels"])
    s.key("alt+F1")
    s.expect("menu", t["kNormalMenuOpen"])
    s.key("Escape")
    s.expect("menu-closed", t["kNormalPixels"])
    # A press on maximise, released outside the window: the capture brings
    # the release, which ends the button's wait (the program acts on any
    # release); without it the button would stay pushed in, waiting.
    g = s.window.get_geometry()
    left, top, scale = placement(g.width, g.height)
    mx, my = t["kNormalMaximise"]
    s.tool("xdotool", "mousemove", "--window", str(s.window.id), str(left + mx * scale), str(top + my * scale),
           "mousedown", "1")
    s.expect("maximise-held", [(467, 117, 0, "maximise pushed in")])
    s.tool("xdotool", "mousemove", "5", "5", "mouseup", "1")
    s.expect("released-outside", t["kMaximisedPixels"])
    s.click(t["kMaximisedRestore"])
    s.expect("restored-after-release", t["kNormalPixels"])
    # F11: borderless over the whole screen, the picture at the largest
    # whole scale, letterboxed; F11 again: the window as it was.
    s.key("F11")
    s.wait_for(lambda: (s.window.get_geometry().width, s.window.get_geometry().height) == DESKTOP, "full screen")
    s.expect("full-screen", t["kNormalPixels"])
    s.key("F11")
    s.wait_for(lambda: s.window.get_geometry().width == 640, "the window again")
    s.expect("windowed-again", t["kNormalPixels"])
    # The window manager maximises the window: the picture at the largest
    # whole scale, letterboxed.
    s.tool("wmctrl", "-i", "-r", str(s.window.id), "-b", "add,maximized_vert,maximized_horz")
    s.wait_for(lambda: s.window.get_geometry().width > 1200, "the maximised window")
    s.expect("desktop-maximised", t["kNormalPixels"])
    s.key("Print")
    shot = s.wait_for(lambda: [n for n in os.listdir(s.folder) if n.endswith(".png")], "the Print Screen picture")
    time.sleep(0.2)  # written whole (the name shows before the last byte)
    snapped = os.path.join(s.folder, shot[0])
    s.key("alt+F4")
    status = s.end()
    if status != 0:
        raise AssertionError("Alt+F4 ended the program with %s, not 0" % status)
    script = os.path.join(s.folder, "snap.vsc")
    open(script, "w").write("snap headless.png\nkey alt+f4\n")
    subprocess.run([WINE, s.exe, "--script", "snap.vsc"], cwd=s.folder, env=s.env, check=True, timeout=GUARD,
                   stdout=subprocess.DEVNULL)
    if png_pixels(snapped) != png_pixels(os.path.join(s.folder, "headless.png")):
        raise AssertionError("Print Screen's picture is not the headless snap of the same screen")


def closed_by_the_window_manager(s, t):
    s.start()
    s.focus()
    s.expect("normal-default-scale", t["kNormalPixels"])
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "x_helper.py"), "close", str(s.window.id)],
                   env=s.env, input="\n", text=True, capture_output=True, timeout=GUARD, check=True)
    status = s.end()
    if status != 0:
        raise AssertionError("the window manager's close ended the program with %s, not 0" % status)


def ctrl_c(s, t):
    """Ctrl+C in the console of a terminal (wine turns SIGINT into the
    console's Ctrl+C event): the window closes and the program ends with 0. The trace's
    "quit" tells the program's own end from wine's default one, which gives
    0 too."""
    s.start("--scale", "1", "--trace", "trace.txt", terminal=True)
    s.expect("before-ctrl-c", t["kNormalPixels"])
    s.program.send_signal(signal.SIGINT)
    status = s.end()
    if status != 0:
        raise AssertionError("Ctrl+C ended the program with %s, not 0" % status)
    trace = open(os.path.join(s.folder, "trace.txt"), "rb").read()
    if not trace.endswith(b"\n") or b"\r" in trace or trace.split(b"\n")[-2].split()[0] != b"quit":
        raise AssertionError("the program did not end by its own way (trace: %r)" % trace[-80:])


def main():
    exe, pictures = os.path.abspath(sys.argv[1]), sys.argv[2]
    os.makedirs(pictures, exist_ok=True)
    t = tables()
    failed = 0
    for case in (states, closed_by_the_window_manager, ctrl_c):
        s = Session(exe, pictures)
        try:
            case(s, t)
            print("passed:", case.__name__)
        except AssertionError as e:
            failed += 1
            print("FAILED:", case.__name__ + ":", e)
        finally:
            s.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
