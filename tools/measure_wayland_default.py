"""Which window a Wayland session should get: the program as a native
Wayland client against the same program through the compositor's Xwayland,
side by side on the same nested compositor (tests/desktop_test.py's rows),
run after run interleaved.

  /usr/bin/python3 tools/measure_wayland_default.py PROGRAM [RUNS]

For each desktop and way: the seconds from the program's start to its
first frame presented, from its trace (median and range of RUNS), and whether the picture is sharp (each
screen pixel of the title bar one colour, the bar's 4 colours and no
blend). Needs what the matrix needs (tools/setup.sh --test).
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import desktop_test as t  # noqa: E402


class MutterXwayland(t.Mutter):
    def command(self):
        return ["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--wayland-display",
                "wayland-vovorev"]


class Mutter2Xwayland(MutterXwayland):
    width, height = 3200, 2200
    output_scale = 2


def xwayland_display(d):
    """The X display the compositor's Xwayland serves (a socket it made)."""
    before = d.sockets_before
    now = set(os.listdir("/tmp/.X11-unix"))
    new = sorted(now - before)
    return ":" + new[0][1:] if new else None


def one_run(desktop_class, program, way):
    s = t.Session("/tmp", "measure")
    try:
        snaps = t.headless_snaps(program, s.work)
        d = desktop_class(s, program, program)
        t.start_xvfb(s, d.width, d.height)
        d.sockets_before = set(os.listdir("/tmp/.X11-unix"))
        s.procs.pop()  # start() starts its own Xvfb: this one only kept the number
        d.start()
        env = {}
        if way == "xwayland":
            display = t.wait_for("Xwayland", lambda: xwayland_display(d), 10)
            env = {"DISPLAY": display, "SDL_VIDEODRIVER": "x11"}
        trace = os.path.join(s.work, "trace")
        d.launch([program, "--trace", trace], env)
        shot = t.wait_for("the first frame", lambda: (lambda p: p if t.find_screen(p, snaps, "normal") else None)(
            d.shot()), t.GUARD)
        stamps = {}
        with open(trace) as f:
            for line in f:
                what, us = line.split()
                stamps.setdefault(what, int(us))
        seconds = (stamps["present"] - stamps["start"]) / 1e6
        at = t.find_screen(shot, snaps, "normal")
        s_ = max(1, int(round(at.scale)))
        bar = shot.crop((int(at.left + 140 * at.scale), int(at.top + 119 * at.scale), int(at.left + 400 * at.scale),
                         int(at.top + 132 * at.scale)))
        colours = len(bar.getcolors(1 << 20) or [])
        return seconds, colours, at.scale
    finally:
        s.end()


def main(argv):
    program = os.path.abspath(argv[1])
    runs = int(argv[2]) if len(argv) > 2 else 3
    rows = {"mutter": (t.Mutter, MutterXwayland), "mutter_scale2": (t.Mutter2, Mutter2Xwayland)}
    for name, (native, xwayland) in rows.items():
        got = {"wayland": [], "xwayland": []}
        for _ in range(runs):
            for way, cls in (("wayland", native), ("xwayland", xwayland)):
                got[way].append(one_run(cls, program, way))
        for way, results in got.items():
            secs = [r[0] for r in results]
            print("%-14s %-9s first frame %.3f s (%.3f..%.3f), title bar colours %s, scale %s" %
                  (name, way, statistics.median(secs), min(secs), max(secs),
                   sorted({r[1] for r in results}), sorted({round(r[2], 2) for r in results})), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
