"""The window on one desktop of the matrix, in a private Xvfb.

  desktop_test.py PROGRAM BARE_SDL DESKTOP OUT_FOLDER

DESKTOP is a row of DESKTOPS below: an X11 window manager in the Xvfb, or a
Wayland compositor nested in it (its output an X window, so that xdotool's
input reaches it and pictures of the X screen show what it composed). The
program's pictures are compared with its own headless snaps of the same
states, each window pixel of a screen pixel at the whole scale it is shown
at, the arrow aside. Checks, each a line "DESKTOP CHECK ok|FAIL why":

  start        the desktop manages windows (the seconds it took are said)
  first_frame  the first frame is the headless snap, the arrow aside
  arrow_start  the arrow shows in the first frame, with no mouse movement
  buttons      the drawn maximise and restore buttons give those snaps
  menu         a click on the icon opens the system menu; Esc closes it
  alias        Ctrl+1, a key alias for Alt+F1, opens it too
  maximise     the desktop's own maximise: the whole picture, sharp
  fullscreen   F11: the whole output, the picture whole at the best scale
  arrow_full   the arrow shows in full screen with no mouse movement
  tile         a tile or resize smaller than the screen: the whole picture
  close        the desktop's own close: the program ends with status 0

A Wayland compositor's faults that the program cannot work round (SDL's,
libdecor's, the compositor's) are rows of their own that compare the program
with tools/bare_sdl_window.c: "known" while both show the fault, FAIL when
only the program does, and "fixed" when neither does.

Writes DESKTOP-*.png pictures into OUT_FOLDER. Exits 0 when every check
held, 1 otherwise, 77 when the desktop is not installed (ctest's skip).
Needs Debian's python3-xlib and python3-pil (/usr/bin/python3).
"""
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageFilter, ImageGrab

GUARD = 15.0  # seconds: a limit against a hang, not a measurement
WIDTH, HEIGHT = 640, 480
# Screen pixels of the picture (as in tests/x_fixture.h).
NORMAL_MAXIMISE, MAXIMISED_RESTORE, NORMAL_ICON = (477, 125), (605, 11), (143, 125)
CENTRE = (320, 240)
TITLE = "Vovorev 1 - TALVERNIQUADORE"
TITLE_BAR = (133, 115, 512, 138)  # the normal window's title bar, light blue
ARROW_W, ARROW_H = 12, 20  # the driver's arrow fits in this box from its tip


class Failed(Exception):
    pass


def log(*words):
    print(*words, flush=True)


# ---- processes -------------------------------------------------------------

class Session:
    """Everything one run starts, ended (each by its own pid) at the end."""

    def __init__(self, out, name):
        self.out, self.name = out, name
        self.work = tempfile.mkdtemp(prefix="vovorev-desktop-")
        os.chmod(self.work, 0o755)
        self.procs = []
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SWAYSOCK", "I3SOCK",
                                 "DBUS_SESSION_BUS_ADDRESS", "SDL_VIDEODRIVER", "XAUTHORITY")}
        self.env["HOME"] = self.work
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.work, "config")

    def start(self, argv, env=None, log_name=None, user=False):
        e = dict(self.env)
        e.update(env or {})
        if user:  # sway and cage refuse to run as root
            argv = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] + argv
        out = open(os.path.join(self.work, (log_name or os.path.basename(argv[0])) + ".log"), "wb")
        p = subprocess.Popen(argv, env=e, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             cwd=self.work, start_new_session=True)
        self.procs.append(p)
        return p

    def log_of(self, name):
        try:
            with open(os.path.join(self.work, name + ".log"), "rb") as f:
                return f.read().decode(errors="replace")[-2000:]
        except OSError:
            return ""

    def end(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(3)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def runtime_dir(self, user=False):
        d = os.path.join(self.work, "runtime")
        os.makedirs(d, mode=0o700, exist_ok=True)
        if user:
            nobody = pwd.getpwnam("nobody")
            os.chown(d, nobody.pw_uid, nobody.pw_gid)
        return d


def wait_for(what, test, limit=GUARD):
    until = time.monotonic() + limit
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > until:
            raise Failed("no " + what + " within %g s" % limit)
        time.sleep(0.05)


def start_xvfb(s, width, height):
    r, w = os.pipe()
    p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (width, height),
                          "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)
    s.procs.append(p)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise Failed("Xvfb did not start")
        number += chunk
    os.close(r)
    s.display = ":" + number.decode().strip()
    s.env["DISPLAY"] = s.display
    return s.display


def x_tool(s, *argv, check=True):
    r = subprocess.run(list(argv), env=s.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=GUARD)
    if check and r.returncode != 0:
        raise Failed(" ".join(argv) + ": " + r.stderr.decode(errors="replace").strip())
    return r.stdout.decode(errors="replace")


def x_managed(s):
    helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "x_helper.py")
    return subprocess.run([sys.executable, helper, "managed", str(GUARD)], env=s.env).returncode == 0


# ---- pictures --------------------------------------------------------------

def headless_snaps(program, work):
    """The program's own screens, headless: normal, maximised, menu open."""
    steps = {"normal": "", "maximised": "click %d %d\n" % NORMAL_MAXIMISE, "menu": "click %d %d\n" % NORMAL_ICON}
    snaps = {}
    for name, before in steps.items():
        path = os.path.join(work, name + ".png")
        script = os.path.join(work, name + ".script")
        with open(script, "w") as f:
            f.write(before + "snap " + path + "\nkey alt+f4\n")
        r = subprocess.run([program, "--script", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0:
            raise Failed("headless %s: status %d %s" % (name, r.returncode, r.stderr.decode()))
        snaps[name] = Image.open(path).convert("RGB")
    return snaps


class Screen:
    """Where the 640 x 480 screen is in a picture: left, top and scale."""

    def __init__(self, left, top, scale):
        self.left, self.top, self.scale = left, top, scale

    def to_window(self, x, y):
        return (self.left + int(self.scale * x + self.scale / 2), self.top + int(self.scale * y + self.scale / 2))

    def __repr__(self):
        return "(%d, %d) scale %g" % (self.left, self.top, self.scale)


def light_blue(snaps):
    return snaps["normal"].getpixel((TITLE_BAR[0], TITLE_BAR[1]))


def find_screen(shot, snaps, state):
    """The screen's place from the title bar's light blue: the one patch of
    it at least 13 x 13 pixels (a desktop's small copy of the window's icon
    is not)."""
    box = colour_box(shot, light_blue(snaps), 13)
    if box is None:
        return None
    want = TITLE_BAR if state != "maximised" else colour_box(snaps["maximised"], light_blue(snaps), 1)
    scale = (box[2] - box[0]) / (want[2] - want[0])
    return Screen(box[0] - scale * want[0], box[1] - scale * want[1], scale)


def colour_box(picture, colour, least):
    r, g, b = picture.split()
    mask = ImageChops.multiply(ImageChops.multiply(r.point(lambda v: 255 if v == colour[0] else 0),
                                                   g.point(lambda v: 255 if v == colour[1] else 0)),
                               b.point(lambda v: 255 if v == colour[2] else 0))
    if least == 1:
        return mask.getbbox()
    core = mask.filter(ImageFilter.MinFilter(least)).getbbox()
    if core is None:
        return None
    # grown from there over the patch, however thin its parts
    box = core
    while True:
        region = (max(box[0] - 2, 0), max(box[1] - 2, 0), min(box[2] + 2, picture.width),
                  min(box[3] + 2, picture.height))
        inner = mask.crop(region).getbbox()
        grown = (inner[0] + region[0], inner[1] + region[1], inner[2] + region[0], inner[3] + region[1])
        if grown == box:
            return box
        box = grown


def compare(shot, snap, at):
    """The box (in screen pixels) where the shot differs from the snap at a
    whole scale, or None; a string when the screen is not at a whole scale
    or not all on the shot."""
    s = at.scale
    if abs(s - round(s)) > 1e-6 or round(s) < 1:
        return "scale %g is not whole" % s
    s = int(round(s))
    left, top = int(round(at.left)), int(round(at.top))
    if left < 0 or top < 0 or left + WIDTH * s > shot.width or top + HEIGHT * s > shot.height:
        return "the screen at %s is not all on the %d x %d picture" % (at, shot.width, shot.height)
    crop = shot.crop((left, top, left + WIDTH * s, top + HEIGHT * s))
    big = snap.resize((WIDTH * s, HEIGHT * s), Image.NEAREST)
    box = ImageChops.difference(crop, big).getbbox()
    if box is None:
        return None
    return (box[0] // s, box[1] // s, (box[2] + s - 1) // s, (box[3] + s - 1) // s)


def arrow_sized(box):
    return isinstance(box, tuple) and box[2] - box[0] <= ARROW_W and box[3] - box[1] <= ARROW_H


class Desktop:
    """One desktop's session: how to start it and to do what it offers."""

    wayland = False
    width, height = 1600, 1000  # the X screen
    output_scale = 1

    def __init__(self, s, program, bare):
        self.s, self.program, self.bare = s, program, bare

    def shot(self):
        return ImageGrab.grab(xdisplay=self.s.display).convert("RGB")

    def program_env(self):
        return {}

    def launch(self, argv, env=None, name="program"):
        e = self.program_env()
        e.update(env or {})
        return self.s.start(argv, e, name)

    def key(self, keys):
        x_tool(self.s, "xdotool", "key", "--clearmodifiers", keys)

    def move(self, x, y):
        x_tool(self.s, "xdotool", "mousemove", str(x), str(y))

    def click(self, x, y):
        """A user's click: the pointer comes, the button is held a moment."""
        x_tool(self.s, "xdotool", "mousemove", str(x), str(y), "sleep", "0.05", "mousedown", "1", "sleep", "0.08",
               "mouseup", "1")

    # what each desktop does its own way
    def maximise(self, at):
        x_tool(self.s, "wmctrl", "-r", "Vovorev 1", "-b", "add,maximized_vert,maximized_horz")

    def unmaximise(self, at):
        x_tool(self.s, "wmctrl", "-r", "Vovorev 1", "-b", "remove,maximized_vert,maximized_horz")

    def close(self, at):
        x_tool(self.s, "wmctrl", "-c", "Vovorev 1")

    def tile(self, at):
        """Makes the window smaller than one screen; what the tile is."""
        wid = x_tool(self.s, "xdotool", "search", "--name", "Vovorev 1").split()[0]
        x_tool(self.s, "xdotool", "windowsize", wid, "900", "700")
        return "resized to 900 x 700"

    def tile_scale(self, scale):
        return scale == 1  # the largest whole scale in 900 x 700


class X11Desktop(Desktop):
    command = []
    session_bus = False

    def maximised(self, shot, before):
        state = x_tool(self.s, "xprop", "-name", TITLE, "_NET_WM_STATE", check=False)
        return "MAXIMIZED_VERT" in state and "MAXIMIZED_HORZ" in state

    def start(self):
        start_xvfb(self.s, self.width, self.height)
        argv = list(self.command)
        if self.session_bus:
            argv = ["dbus-run-session", "--"] + argv
        self.wm = self.s.start(argv, {}, "desktop")
        if not x_managed(self.s):
            raise Failed("the window manager did not manage a window: " + self.s.log_of("desktop"))

    def program_env(self):
        return {"SDL_VIDEODRIVER": "x11"}


class Xfwm4(X11Desktop):
    command = ["xfwm4", "--compositor=off", "--sm-client-disable"]
    session_bus = True


class I3(X11Desktop):
    def start(self):
        conf = os.path.join(self.s.work, "i3.config")
        with open(conf, "w") as f:
            f.write("font pango:monospace 8\ndefault_border normal\n")
        self.command = ["i3", "-c", conf]
        super().start()

    def msg(self, *words):
        x_tool(self.s, "i3-msg", *words)

    def maximise(self, at):
        raise NotImplementedError("i3 tiles: no maximise")

    def close(self, at):
        self.msg("[title=\"Vovorev 1\"]", "kill")

    def tile(self, at):
        # two more windows beside it: three tiles of a third of the screen
        for n in range(2):
            self.launch(["xlogo"], name="xlogo%d" % n)
        time.sleep(1.0)
        return "a third of %d columns" % self.width

    def tile_scale(self, scale):
        return scale < 1  # a third of the screen: the picture shrunk, all of it


class KwinX11(X11Desktop):
    command = ["kwin_x11"]
    session_bus = True
    width, height = 1400, 1000


class MutterX11(X11Desktop):
    command = ["mutter", "--x11", "--replace", "--sm-disable"]
    session_bus = True

    def start(self):
        """mutter moves the pointer once, a moment after it manages windows
        (from the screen's centre, where Xvfb puts it): until then a window
        it maps can lose the pointer that rested over it."""
        super().start()
        centre = x_tool(self.s, "xdotool", "getmouselocation").split()[:2]
        try:
            wait_for("mutter's own pointer move",
                     lambda: x_tool(self.s, "xdotool", "getmouselocation").split()[:2] != centre, 5.0)
        except Failed:
            pass  # a mutter that does not move it


class WaylandDesktop(Desktop):
    """A compositor nested in the Xvfb; the program a client of it only."""
    wayland = True
    user = False

    def maximised(self, shot, before):
        """The desktop's background gone from the output's side edges."""
        edges = [(2, shot.height // 2), (shot.width - 3, shot.height // 2)]
        return all(shot.getpixel(p) != before.getpixel(p) for p in edges)

    def start(self):
        start_xvfb(self.s, self.width, self.height)
        self.runtime = self.s.runtime_dir(self.user)
        self.s.env["XDG_RUNTIME_DIR"] = self.runtime
        self.wm = self.s.start(self.command(), self.compositor_env(), "desktop", self.user)
        self.socket = wait_for("compositor socket", self.find_socket)
        self.ready()

    def find_socket(self):
        if self.wm.poll() is not None:
            raise Failed("the compositor ended: " + self.s.log_of("desktop"))
        for n in os.listdir(self.runtime):
            if n.startswith("wayland-") and not n.endswith(".lock"):
                return n
        return None

    def ready(self):
        pass

    def compositor_env(self):
        return {}

    def program_env(self):
        return {"DISPLAY": "", "WAYLAND_DISPLAY": self.socket, "XDG_RUNTIME_DIR": self.runtime}

    def launch(self, argv, env=None, name="program"):
        e = self.program_env()
        e.update(env or {})
        if e.get("DISPLAY") == "":
            del e["DISPLAY"]
        self.s.env.pop("DISPLAY", None) if False else None
        p = subprocess.Popen(argv, env={**{k: v for k, v in self.s.env.items() if k != "DISPLAY"}, **e},
                             stdout=open(os.path.join(self.s.work, name + ".log"), "wb"),
                             stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, cwd=self.s.work,
                             start_new_session=True)
        self.s.procs.append(p)
        return p


class Wlroots(WaylandDesktop):
    user = True

    def compositor_env(self):
        return {"WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman", "WLR_X11_OUTPUTS": "1",
                "WLR_LIBINPUT_NO_DEVICES": "1"}


class Sway(Wlroots):
    width, height = 1280, 800

    def command(self):
        conf = os.path.join(self.s.work, "sway.config")
        with open(conf, "w") as f:
            f.write("xwayland disable\noutput * bg #304050 solid_color\noutput * mode %dx%d\n"
                    "default_border normal\n" % (self.width, self.height))
        os.chmod(conf, 0o644)
        return ["sway", "-c", conf]

    def msg(self, *words):
        sock = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc")]
        x_tool(self.s, "swaymsg", "-s", os.path.join(self.runtime, sock[0]), *words)

    def maximise(self, at):
        raise NotImplementedError("sway tiles: no maximise")

    def close(self, at):
        self.msg("[title=\"Vovorev 1\"]", "kill")

    def tile(self, at):
        for n in range(2):
            self.launch([self.bare], name="bare%d" % n)
        time.sleep(1.0)
        return "a third of %d columns" % self.width

    def tile_scale(self, scale):
        return scale < 1  # a third of the screen: the picture shrunk, all of it


class Decorated(WaylandDesktop):
    """A compositor that gives the window a title bar. Nested here, neither
    its keyboard shortcuts (xdotool's Super) nor a double click or an edge
    drag on the title bar acted: its maximise and resize are not driven, and
    the window is closed by the program's Alt+F4."""

    def maximise(self, at):
        raise NotImplementedError("not driven nested (see Decorated)")

    def tile(self, at):
        raise NotImplementedError("not driven nested (see Decorated)")

    def close(self, at):
        self.key("alt+F4")


class Mutter(Decorated):
    """GNOME's compositor nested, its dummy monitor at output scale 1 or 2."""
    width, height = 1600, 1100  # maximised, the window is at scale 2

    def command(self):
        return ["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--no-x11", "--wayland-display",
                "wayland-vovorev"]

    def compositor_env(self):
        return {"MUTTER_DEBUG_DUMMY_MODE_SPECS": "%dx%d" % (self.width, self.height),
                "MUTTER_DEBUG_DUMMY_MONITOR_SCALES": str(self.output_scale)}



class Mutter2(Mutter):
    width, height = 3200, 2200
    output_scale = 2


class KwinWayland(Decorated):
    """KDE's compositor nested, from a copy of kwin_wayland without the file
    capability that the installed one has (which fails here)."""

    def command(self):
        copy = os.path.join(self.s.work, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), copy)
        return ["dbus-run-session", "--", copy, "--x11-display", self.s.display, "--width", str(self.width),
                "--height", str(self.height), "--socket", "wayland-vovorev", "--no-lockscreen",
                "--no-global-shortcuts"]


class Cage(Wlroots):
    """The kiosk: one client, full screen, its decorations off (-d)."""
    width, height = 1024, 768  # its nested output's size
    driver = "wayland"

    def start(self):
        start_xvfb(self.s, self.width, self.height)
        self.runtime = self.s.runtime_dir(True)
        self.s.env["XDG_RUNTIME_DIR"] = self.runtime

    def launch(self, argv, env=None, name="program"):
        e = self.compositor_env()
        e.update({"XDG_RUNTIME_DIR": self.runtime, "WLR_X11_OUTPUTS": "1"})
        # cage runs as nobody; its one client (the program) with it
        e["SDL_VIDEODRIVER"] = self.driver
        return self.s.start(["cage", "-d", "--"] + argv, e, name, True)

    def maximise(self, at):
        raise NotImplementedError("cage shows its one window full screen")

    def close(self, at):
        self.key("alt+F4")  # cage has no close of its own: the program's key

    def tile(self, at):
        raise NotImplementedError("cage has no tiles")


class CageXwayland(Cage):
    """cage's one client through its Xwayland (SDL's X11 surface, which is
    drawn with framebuffer acceleration off)."""
    driver = "x11"


DESKTOPS = {"xfwm4": Xfwm4, "i3": I3, "kwin_x11": KwinX11, "mutter_x11": MutterX11, "sway": Sway,
            "mutter": Mutter, "mutter_scale2": Mutter2, "kwin_wayland": KwinWayland, "cage": Cage,
            "cage_xwayland": CageXwayland}
NEEDS = {"xfwm4": "xfwm4", "i3": "i3", "kwin_x11": "kwin_x11", "mutter_x11": "mutter", "sway": "sway",
         "mutter": "mutter", "mutter_scale2": "mutter", "kwin_wayland": "kwin_wayland", "cage": "cage",
         "weston_seatless": "weston", "cage_decorated": "cage", "cage_xwayland": "cage"}


# ---- the checks ------------------------------------------------------------

# Faults of the program still open, by desktop and check: such a check that
# fails is said as "open"; one that holds fails, to be taken off this list.
OPEN = {
    ("kwin_x11", "arrow_full"): "after kwin's maximise and restore, F11 shows no arrow until the mouse moves",
}


class Run:
    def __init__(self, name, desktop, snaps, out):
        self.name, self.d, self.snaps, self.out = name, desktop, snaps, out
        self.results = []

    def record(self, check, ok, why=""):
        known = OPEN.get((self.name, check))
        if known:
            word = "FAIL now holds (take it off OPEN)" if ok else "open (%s)" % known
            ok = not ok
        else:
            word = "ok" if ok else "FAIL"
        self.results.append((check, ok, why))
        log("%s %s %s %s" % (self.name, check, word, why))

    def save(self, shot, what):
        shot.save(os.path.join(self.out, "%s-%s.png" % (self.name, what.replace(" ", "-").replace("'", ""))))

    def await_screen(self, state, accept, what):
        """Pictures until `accept(shot, at, box)` says yes; the last."""
        until = time.monotonic() + GUARD
        while True:
            shot = self.d.shot()
            at = find_screen(shot, self.snaps, state)
            box = compare(shot, self.snaps[state], at) if at else "no picture of the screen"
            if accept(shot, at, box) or time.monotonic() > until:
                self.save(shot, what)
                return shot, at, box
            time.sleep(0.1)

    def check_screen(self, check, state, what, arrow=None):
        """The state's snap, the arrow aside (and `arrow`: must show)."""
        def good(shot, at, box):
            if arrow is None:
                return box is None or arrow_sized(box)
            return arrow_sized(box)
        shot, at, box = self.await_screen(state, good, what)
        ok = good(shot, at, box)
        self.record(check, ok, "%s at %s, differs %s" % (what, at, box))
        return at if ok else None


def seatless(name, program, bare, out):
    """weston's headless backend has no seat: the program ends with status 1
    and names it; the bare SDL program shows SDL 2.26.5's crash there."""
    s = Session(out, name)
    run = Run(name, None, None, out)
    try:
        runtime = s.runtime_dir()
        s.env["XDG_RUNTIME_DIR"] = runtime
        s.start(["weston", "--backend=headless-backend.so", "--socket=wayland-seatless"], {}, "desktop")
        wait_for("weston's socket", lambda: os.path.exists(os.path.join(runtime, "wayland-seatless")))
        env = dict(s.env, WAYLAND_DISPLAY="wayland-seatless")
        r = subprocess.run([program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=GUARD)
        said = (r.stdout + r.stderr).decode(errors="replace")
        run.record("no_seat", r.returncode == 1 and "has no seat" in said,
                   "status %d: %s" % (r.returncode, said.strip().splitlines()[0] if said.strip() else ""))
        b = subprocess.run([bare], env=dict(env, SDL_VIDEODRIVER="wayland"), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=GUARD)
        crashed = b.returncode == -signal.SIGSEGV
        run.record("bare_sdl", True, "known: SDL crashes in SDL_Init without a seat" if crashed else
                   "fixed: the bare SDL program ended with status %d (the check before SDL can go)" % b.returncode)
        return run.results
    finally:
        s.end()


def shows_within(d, seconds, test):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        shot = d.shot()
        if test(shot):
            return True, shot
        time.sleep(0.2)
    return False, shot


def cage_decorated(name, program, bare, out):
    """cage without -d asks its client to draw its own decorations: SDL 2.26
    with libdecor shows nothing there, the bare SDL program as the program."""
    s = Session(out, name)
    run = Run(name, None, None, out)
    try:
        snaps = headless_snaps(program, s.work)
        shown = {}
        for who, argv, test in (
                ("bare", [bare], lambda shot: ImageChops.difference(
                    shot.crop((shot.width // 2 - 20, shot.height // 2 - 20, shot.width // 2 + 20,
                               shot.height // 2 + 20)), Image.new("RGB", (40, 40), "white")).getbbox() is None),
                ("program", [program], lambda shot: find_screen(shot, snaps, "normal") is not None)):
            d = Cage(s, program, bare)
            d.start()
            e = dict(d.compositor_env(), XDG_RUNTIME_DIR=d.runtime, SDL_VIDEODRIVER="wayland")
            p = s.start(["cage", "--"] + argv, e, who, True)
            shown[who], shot = shows_within(d, 5.0, test)
            shot.save(os.path.join(out, "%s-%s.png" % (name, who)))
            os.killpg(p.pid, signal.SIGTERM)
            p.wait(GUARD)
        if shown["program"]:
            run.record("csd", True, "fixed: the window shows under cage without -d")
        else:
            run.record("csd", not shown["bare"], "known: the bare SDL program is black too" if not shown["bare"]
                       else "only the program stays black")
        return run.results
    finally:
        s.end()


def run_desktop(name, program, bare, out):
    if name == "cage_decorated":
        return cage_decorated(name, program, bare, out)
    if name == "weston_seatless":
        return seatless(name, program, bare, out)
    s = Session(out, name)
    try:
        snaps = headless_snaps(program, s.work)
        d = DESKTOPS[name](s, program, bare)
        run = Run(name, d, snaps, out)
        began = time.monotonic()
        d.start()
        run.record("start", True, "%.2f s to manage windows" % (time.monotonic() - began))
        checks(run, d, program)
        return run.results
    finally:
        s.end()


def checks(run, d, program):
    # the user's pointer rests where the window opens (mutter moves it to a
    # place of its own as it starts)
    d.move(d.width // 2, d.height // 2)
    p = d.launch([program, "--key-alias", "ctrl+1=alt+f1"])
    at = run.check_screen("first_frame", "normal", "first frame")
    if at is None:
        return
    if isinstance(d, X11Desktop):  # the window opened as it was asked to, not maximised
        state = x_tool(d.s, "xprop", "-name", TITLE, "_NET_WM_STATE", check=False).strip()
        run.record("first_frame", "MAXIMIZED" not in state, state)
    shot, at, box = run.await_screen("normal", lambda shot, at, box: arrow_sized(box), "arrow at start")
    # at the centre, or (Wayland) under the pointer the compositor saw come in
    run.record("arrow_start", arrow_sized(box), "the arrow's box %s, the X pointer %s" %
               (box, x_tool(d.s, "xdotool", "getmouselocation", check=False).strip()))
    # the drawn buttons, after a click that gives the window the focus
    d.click(*at.to_window(600, 400))
    time.sleep(0.3)
    d.click(*at.to_window(*NORMAL_MAXIMISE))
    m = run.check_screen("buttons", "maximised", "drawn maximise")
    if m:
        d.click(*m.to_window(*MAXIMISED_RESTORE))
        at = run.check_screen("buttons", "normal", "drawn restore") or at
    d.click(*at.to_window(*NORMAL_ICON))
    run.check_screen("menu", "menu", "menu from the icon")
    d.key("Escape")
    at = run.check_screen("menu", "normal", "menu closed") or at
    # a key alias: Ctrl+1, which no desktop takes, for Alt+F1
    d.key("ctrl+1")
    run.check_screen("alias", "menu", "menu from Ctrl+1")
    d.key("Escape")
    at = run.check_screen("alias", "normal", "menu closed again") or at
    # the desktop's maximise: the window fills the desktop, the picture whole
    try:
        before = d.shot()
        d.maximise(at)
        at_max = run.check_screen("maximise", "normal", "desktops maximise")
        if at_max and at_max.scale < at.scale:
            run.record("maximise", False, "maximised, the picture became smaller")
        got = False
        until = time.monotonic() + GUARD
        while not got and time.monotonic() < until:
            got = d.maximised(d.shot(), before)
            time.sleep(0.1) if not got else None
        run.record("maximise", got, "the window %s maximised" % ("is" if got else "is not"))
        at_max = at_max or at
        d.unmaximise(at_max or at)
        time.sleep(0.3)
    except NotImplementedError as e:
        run.record("maximise", True, "n/a: %s" % e)
    # full screen
    d.key("F11")
    def filled(shot, at, box):
        return at is not None and isinstance(box, (tuple, type(None))) and \
            at.scale * WIDTH + 2 * at.left >= shot.width - 1 and at.scale == best_scale(shot)
    shot, at_full, box = run.await_screen("normal", filled, "fullscreen")
    run.record("fullscreen", filled(shot, at_full, box),
               "at %s on %d x %d (best whole scale %d), differs %s" % (at_full, shot.width, shot.height,
                                                                      best_scale(shot), box))
    shot, at_full, box = run.await_screen("normal", lambda shot, at, box: filled(shot, at, box) and arrow_sized(box),
                                          "fullscreen-arrow")
    run.record("arrow_full", arrow_sized(box), "the arrow's box %s" % (box,))
    d.key("F11")
    time.sleep(0.5)
    # a tile or a resize below one screen
    try:
        what = d.tile(at)
    except NotImplementedError as e:
        what = None
        run.record("tile", True, "n/a: %s" % e)
    def tiled(shot, at, box):
        return whole(shot, at, run.snaps) and d.tile_scale(at.scale)
    if what:
        shot, at, box = run.await_screen("normal", tiled, "tile")
        run.record("tile", tiled(shot, at, box), "%s: the screen at %s" % (what, at))
    # the desktop's close
    shot, at, box = run.await_screen("normal", lambda shot, at, box: at is not None, "before-close")
    d.close(at)
    try:
        status = p.wait(GUARD)
    except subprocess.TimeoutExpired:
        status = "still running"
    run.record("close", status == 0, "status %s %s" % (status, run.d.s.log_of("program").strip()))


def best_scale(shot):
    return max(1, min(shot.width // WIDTH, shot.height // HEIGHT))


def whole(shot, at, snaps):
    """The whole screen on the picture, near the snap at any scale."""
    if at is None:
        return False
    w, h = WIDTH * at.scale, HEIGHT * at.scale
    if at.left < -0.5 or at.top < -0.5 or at.left + w > shot.width + 0.5 or at.top + h > shot.height + 0.5:
        return False
    crop = shot.crop((int(round(at.left)), int(round(at.top)), int(round(at.left + w)), int(round(at.top + h))))
    small = crop.resize((WIDTH, HEIGHT), Image.NEAREST)
    diff = ImageChops.difference(small, snaps["normal"]).convert("L").point(lambda v: 255 if v > 64 else 0)
    wrong = sum(diff.histogram()[255:])
    return wrong < WIDTH * HEIGHT * 0.05


def main(argv):
    if len(argv) != 5 or argv[3] not in NEEDS:
        print(__doc__, file=sys.stderr)
        return 2
    program, bare, name, out = os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3], argv[4]
    if shutil.which(NEEDS[name]) is None:
        print("%s is not installed (tools/setup.sh --test installs it)" % NEEDS[name])
        return 77
    os.makedirs(out, exist_ok=True)
    try:
        results = run_desktop(name, program, bare, out)
    except Failed as e:
        log("%s FAIL %s" % (name, e))
        return 1
    return 0 if all(ok for _, ok, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
