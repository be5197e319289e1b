#!/usr/bin/env bash
# Measures full repaints against a bare SDL program, side by side in the same
# interleaved run on a private Xvfb of 3840 x 2160 (docs/performance.md gives
# the table): a caption button is clicked (maximise, then restore), and the
# time runs from the end of the program's input step (its last wait before
# the repaint, the 100 ms steps in which it looks for the release; "waited"
# in its VOVOREV_TRACE) to the first read of the X server's screen that
# shows the new window, at scales 1, 2 and 3 and full screen. The baseline
# is the bare program (tools/bare_sdl_window.c, "full"): from its taking the
# release to its whole surface, filled and presented, seen the same way. Clicks are sent with XTest and the
# screen read back by tools/x_probe.c. Each round runs every size's program
# and then its baseline; the summary gives per size the median of the rounds
# and the median and range of the rounds' ratios. The full-screen case runs
# under openbox (without a window manager a full-screen SDL window keeps its
# own size), the windows without one, so that they sit exactly centred.
#
#   tools/measure_repaint.sh [path/to/vovorev] [rounds] [clicks a round]
set -euo pipefail
binary=${1:-build/vovorev}
rounds=${2:-5}
clicks=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/own_xvfb.sh
. "$here/own_xvfb.sh"
require_program_and_tools measure_repaint "$binary" Xvfb openbox python3 cc sdl2-config
make_work_folder
build_x_tools "$here"
start_own_xvfb measure_repaint "$work/xvfb.log" 3840x2160x24 || exit 1

VOVOREV_TOOLS="$here" python3 - "$binary" "$rounds" "$clicks" "$work" <<'PY'
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.environ["VOVOREV_TOOLS"])
from process_counts import stop

binary, rounds, clicks, work = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
probe, bare = f"{work}/x_probe", f"{work}/bare_sdl_window"
SW, SH = 3840, 2160
# Each size: its name, the program's settings, the window's size and where
# the picture sits in it (x, y, scale): centred windows, or the whole screen
# with the picture at scale 4 in the middle.
SIZES = [
    ("640 x 480 (scale 1)", {"VOVOREV_SCALE": "1"}, 640, 480, False),
    ("1280 x 960 (scale 2)", {"VOVOREV_SCALE": "2"}, 1280, 960, False),
    ("1920 x 1440 (scale 3)", {"VOVOREV_SCALE": "3"}, 1920, 1440, False),
    ("3840 x 2160 full screen", {"VOVOREV_FULLSCREEN": "1"}, SW, SH, True),
]

env = {k: v for k, v in os.environ.items() if not k.startswith("VOVOREV_")}

def placement(w, h, full):
    wx, wy = (0, 0) if full else ((SW - w) // 2, (SH - h) // 2)
    s = min(w // 640, h // 480)
    return wx + (w - 640 * s) // 2, wy + (h - 480 * s) // 2, s

def root(size, x, y):
    px, py, s = placement(*size)
    return px + x * s + s // 2, py + y * s + s // 2

def started(pid):
    with open(f"{work}/started", "a") as f: f.write(f"{pid}\n")


def stamps(path, what):
    """The trace's stamps of `what`, in ms."""
    out = []
    for line in open(path):
        word, _, us = line.partition(" ")
        if word == what: out.append(int(us) / 1000)
    return out

def run(argv, extra, at, targets, trace_var, step_end):
    """Starts argv, waits for white at `at`, clicks round the targets: the ms
    from each input step's end (the trace's last `step_end` before the frame
    was seen) to the frame seen."""
    trace = f"{work}/trace"
    e = dict(env, **extra, **{trace_var: trace})
    out = subprocess.run([probe, "start", *map(str, at), "FFFFFF", *argv], env=e, capture_output=True,
                         text=True, check=True).stdout.split()
    pid = int(out[1])
    started(pid)
    time.sleep(0.3)
    args = [str(v) for t in targets for v in (*t[0], *t[1])]
    got = subprocess.run([probe, "click", str(clicks), *args], env=e, capture_output=True, text=True)
    stop(pid)
    time.sleep(0.2)
    if got.returncode != 0: sys.exit(f"measure_repaint: {got.stderr.strip()}")
    ends = stamps(trace, step_end)
    took = []
    for line in got.stdout.splitlines():
        since_release, seen = map(float, line.split())
        # A little before the release's own stamp too: x_probe takes that
        # after sending the release, and a quick client may be first.
        before = [t for t in ends if seen - since_release - 5 <= t <= seen]
        if not before:
            sys.exit(f"measure_repaint: no '{step_end}' in the trace between a release ({seen - since_release:.3f}) "
                     f"and its frame ({seen:.3f}): {open(trace).read()[-600:]}")
        took.append(seen - before[-1])
    return took

def window_manager():
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started(wm.pid)
    time.sleep(0.5)
    return wm

def size_round(name, settings, w, h, full):
    size = (w, h, full)
    wm = window_manager() if full else None
    # The program: maximise, then restore, each a full repaint; the pixel
    # watched is black beside the normal window and white in the maximised one.
    watch = root(size, 20, 300)
    prog = run([binary], settings, root(size, 467, 117),
               [(root(size, 477, 125), watch), (root(size, 605, 11), watch)], "VOVOREV_TRACE", "waited")
    cx, cy = (SW // 2, SH // 2)
    base = run([bare, "full", str(w), str(h)] + (["fullscreen"] if full else []), {}, (cx, cy),
               [((cx, cy), (cx + 10, cy + 10))], "BARE_TRACE", "event")
    if wm is not None:
        wm.terminate()
        wm.wait()
    return statistics.median(prog), statistics.median(base)

results = {name: [] for name, *_ in SIZES}
for r in range(rounds):
    line = []
    for name, settings, w, h, full in SIZES:
        p, b = size_round(name, settings, w, h, full)
        results[name].append((p, b))
        line.append(f"{name}: {p:.3f}/{b:.3f}")
    print(f"round {r + 1}: " + ", ".join(line), flush=True)

print(f"\n{os.path.basename(binary)}: full repaint, end of the input step to the new window seen on the X server, "
      f"against a bare SDL program's full present; {rounds} interleaved rounds of {clicks} clicks "
      "(medians of the rounds; ratio: median and range of the rounds' ratios):")
print(f"  {'window':26} {'program':>10} {'baseline':>10} {'ratio':>7}  {'ratio range':>13}")
for name, *_ in SIZES:
    ps, bs = [p for p, _ in results[name]], [b for _, b in results[name]]
    ratios = [p / b for p, b in results[name]]
    print(f"  {name:26} {statistics.median(ps):8.3f} ms {statistics.median(bs):8.3f} ms {statistics.median(ratios):7.2f}"
          f"  {min(ratios):6.2f} – {max(ratios):.2f}")
PY
