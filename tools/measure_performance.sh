#!/usr/bin/env bash
# Measures the program against bare baselines, side by side in the same
# interleaved run on a private Xvfb (docs/performance.md gives the table):
#   start-up     exec to the first frame seen on the X server, against a bare
#                SDL window that fills its surface and presents once;
#   a press      XTest press on the maximise (and then restore) button to the
#                pushed-in button seen on the X server, against the bare
#                program filling and updating the same 20 x 17 rectangle;
#   wake-ups     context switches of all threads per second while idle, in
#                the main loop and with the system menu open, against the
#                bare program asleep in SDL_WaitEvent;
#   memory       peak resident memory (VmHWM) of the idle window at scale 1,
#                against the bare window's;
#   headless     a scripted run of `key alt+f4`, and a typical 50-line
#                session (tools/typical_session.vsc: window states, menus,
#                checks, two pictures), and the same without its pictures,
#                each against /bin/true, all on one core; and that session
#                made into a video (--video), against the same run without;
#   long script  a 4 MiB script of nearly a million steps: the run's peak
#                memory (GNU time's maximum resident size) and its steps a
#                second.
# What the X server shows is read back with XGetImage and input sent with
# XTest by tools/x_probe.c; the baseline is tools/bare_sdl_window.c. Both are
# built here. Each round runs every row's program and baseline in turn; the
# summary gives per row the median of the rounds and the spread of the
# rounds' ratios. (The browser page's rows are measured by the page's own
# tools, not here.)
#
#   tools/measure_performance.sh [path/to/vovorev] [rounds]
set -euo pipefail
binary=${1:-build/vovorev}
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/own_xvfb.sh
. "$here/own_xvfb.sh"
require_program_and_tools measure_performance "$binary" Xvfb xdotool python3 cc sdl2-config /usr/bin/time
make_work_folder
build_x_tools "$here"
start_own_xvfb measure_performance "$work/xvfb.log" || exit 1

VOVOREV_TOOLS="$here" python3 - "$binary" "$rounds" "$work" "$here/typical_session.vsc" <<'PY'
import os, statistics, subprocess, sys, time

sys.path.insert(0, os.environ["VOVOREV_TOOLS"])
from process_counts import stop, wakeups_per_s

binary, rounds, work, session = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
probe, bare = f"{work}/x_probe", f"{work}/bare_sdl_window"
# The 640 x 480 window at scale 1 is centred on Xvfb's 1280 x 1024 screen.
OX, OY = (1280 - 640) // 2, (1024 - 480) // 2
def root(x, y): return OX + x, OY + y
# Screen pixels: the maximise button's top-left (white, black when pushed
# in) in the normal window, the restore button's in the maximised one, and
# where to press them; the system-menu icon.
NORMAL_MAX, NORMAL_MAX_AT = root(467, 117), root(477, 125)
MAXED_RESTORE, MAXED_RESTORE_AT = root(595, 3), root(605, 11)
ICON_AT = root(143, 125)
MENU_PANEL = root(200, 200)  # grey in the open menu, white client area else
PRESSES = 20      # a round's presses of each program
QUIET_S = 3.0     # seconds of each wake-up count
HEADLESS_RUNS = 40

env = {k: v for k, v in os.environ.items() if not k.startswith("VOVOREV_")}
env["VOVOREV_SCALE"] = "1"

def started(pid):
    with open(f"{work}/started", "a") as f: f.write(f"{pid}\n")

def start(argv):
    """Starts argv through the probe: (ms to the first frame, pid)."""
    x, y = NORMAL_MAX
    out = subprocess.run([probe, "start", str(x), str(y), "FFFFFF", *argv], env=env,
                         capture_output=True, text=True, check=True).stdout.split()
    started(int(out[1]))
    return float(out[0]), int(out[1])


def peak_kb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"): return int(line.split()[1])

def shows_pixel(at, colour, tries=200):
    for _ in range(tries):
        got = subprocess.run([probe, "pixel", *map(str, at)], env=env, capture_output=True, text=True,
                             check=True).stdout.strip()
        if got == colour: return True
        time.sleep(0.01)
    return False

def open_menu():
    # The last press's repaint moves the pointer to the centre; a click sent
    # before that lands there and is dropped. So click again until it opens.
    for _ in range(5):
        subprocess.run(["xdotool", "mousemove", *map(str, ICON_AT), "click", "1"], check=True)
        if shows_pixel(MENU_PANEL, "AAAAAA", 100): return
    sys.exit("measure_performance: the system menu did not open")

def presses(targets):
    args = [str(v) for t in targets for v in (*t[0], *t[1])]
    out = subprocess.run([probe, "press", str(PRESSES), *args], env=env, capture_output=True, text=True, check=True)
    return [float(v) for v in out.stdout.split()]

def window_round(r):
    res = {}
    # The program: start-up, memory and wake-ups idle, presses, the menu.
    res["start_p"], pid = start([binary])
    time.sleep(0.3)
    res["mem_p"] = peak_kb(pid)
    res["wake_p"] = wakeups_per_s(pid, QUIET_S)
    res["press_p"] = statistics.median(presses([(NORMAL_MAX_AT, NORMAL_MAX), (MAXED_RESTORE_AT, MAXED_RESTORE)]))
    open_menu()
    res["wake_menu_p"] = wakeups_per_s(pid, QUIET_S)
    stop(pid)
    time.sleep(0.2)
    # The bare program, the same.
    res["start_b"], pid = start([bare])
    time.sleep(0.3)
    res["mem_b"] = peak_kb(pid)
    res["wake_b"] = wakeups_per_s(pid, QUIET_S)
    res["press_b"] = statistics.median(presses([(NORMAL_MAX_AT, NORMAL_MAX)]))
    stop(pid)
    time.sleep(0.2)
    return res

# A script of click lines up to 4 MiB: three steps a line.
LONG_LINES = (4 * 1024 * 1024 - 20) // len("click 30 300\n")

# The headless rows run on one core, the program and /bin/true alike: a
# process that moves between cores pays for it, and by how much depends on
# what else the machine runs.
ONE_CORE = {max(os.sched_getaffinity(0))}

def headless_round():
    script = f"{work}/alt-f4.vsc"
    with open(script, "w") as f: f.write("key alt+f4\n")
    # The typical session without its two pictures: what the pictures cost.
    drawing_only = f"{work}/no-pictures.vsc"
    with open(session) as f, open(drawing_only, "w") as g:
        g.writelines(line for line in f if not line.startswith("snap "))
    henv = dict(env, VOVOREV_SCRIPT=script)
    henv.pop("VOVOREV_SCALE")
    senv = dict(henv, VOVOREV_SCRIPT=session)
    denv = dict(henv, VOVOREV_SCRIPT=drawing_only)
    every_core = os.sched_getaffinity(0)
    os.sched_setaffinity(0, ONE_CORE)
    def once(argv, e):
        t0 = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, e)
        _, status, usage = os.wait4(pid, 0)
        took = (time.perf_counter_ns() - t0) / 1e6
        if os.waitstatus_to_exitcode(status) != 0: sys.exit(f"measure_performance: {argv[0]} ended with {status}")
        return took, usage.ru_maxrss
    prog, true, sess, sess_true, draw, video = [], [], [], [], [], []
    os.chdir(work)  # the session's pictures go here
    for _ in range(HEADLESS_RUNS):
        prog.append(once([binary], henv)[0])
        true.append(once(["/bin/true"], henv)[0])
        sess.append(once([binary], senv)[0])
        sess_true.append(once(["/bin/true"], senv)[0])
        draw.append(once([binary], denv)[0])
        video.append(once([binary, "--video", f"{work}/session.gif"], denv)[0])
    long_script = f"{work}/long.vsc"
    if not os.path.exists(long_script):
        with open(long_script, "w") as f: f.write("click 30 300\n" * LONG_LINES + "key alt+f4\n")
    # Its peak through GNU time, a small process of its own: a child that
    # Python starts carries Python's own peak over into the program's.
    t0 = time.perf_counter_ns()
    r = subprocess.run(["/usr/bin/time", "-f", "%M", binary], env=dict(henv, VOVOREV_SCRIPT=long_script),
                       capture_output=True, text=True)
    took = (time.perf_counter_ns() - t0) / 1e6
    if r.returncode != 0: sys.exit(f"measure_performance: the long script ended with {r.returncode}: {r.stderr[-300:]}")
    peak_kb = int(r.stderr.split()[-1])
    os.sched_setaffinity(0, every_core)
    return {"headless_p": statistics.median(prog), "headless_b": statistics.median(true),
            "session_p": statistics.median(sess), "session_b": statistics.median(sess_true),
            "drawing_p": statistics.median(draw), "video_p": statistics.median(video),
            "long_peak": peak_kb, "long_rate": (3 * LONG_LINES + 1) / (took / 1000)}

results = []
for r in range(rounds):
    res = window_round(r)
    res.update(headless_round())
    results.append(res)
    print(f"round {r + 1}: start {res['start_p']:.1f}/{res['start_b']:.1f} ms, press {res['press_p']:.3f}/{res['press_b']:.3f} ms, "
          f"wake-ups {res['wake_p']:.1f} (menu {res['wake_menu_p']:.1f})/{res['wake_b']:.1f} per s, "
          f"peak {res['mem_p']}/{res['mem_b']} kB, headless {res['headless_p']:.2f}/{res['headless_b']:.2f} ms, "
          f"session {res['session_p']:.2f}/{res['session_b']:.2f} ms, long script {res['long_peak']} kB "
          f"{res['long_rate']:.0f} steps/s", flush=True)

def col(k): return [r[k] for r in results]
def spread(v): return f"{min(v):.2f} – {max(v):.2f}"
print(f"\n{os.path.basename(binary)} against its baselines, {rounds} interleaved rounds, Xvfb scale 1"
      " (medians of the rounds; ratio: median and range of the rounds' ratios):")
print(f"  {'what':44} {'program':>12} {'baseline':>12} {'ratio':>7}  {'ratio range':>13}")
def row(what, p, b, unit, fmt):
    ratios = [x / y for x, y in zip(col(p), col(b))]
    print(f"  {what:44} {format(statistics.median(col(p)), fmt) + unit:>12} {format(statistics.median(col(b)), fmt) + unit:>12}"
          f" {statistics.median(ratios):7.2f}  {spread(ratios):>13}")
row("start-up, exec to first frame seen", "start_p", "start_b", " ms", ".1f")
row("a press, XTest to pushed-in button seen", "press_p", "press_b", " ms", ".3f")
row("peak memory (VmHWM), idle window", "mem_p", "mem_b", " kB", ".0f")
row("headless `key alt+f4` vs /bin/true", "headless_p", "headless_b", " ms", ".2f")
row("headless typical session vs /bin/true", "session_p", "session_b", " ms", ".2f")
rates = [b / p for p, b in zip(col("session_p"), col("session_b"))]
print(f"  {'  the same as a rate, of /bin/true ones':44} {statistics.median(rates):12.3f} {'':>12} {'':>7}  {spread(rates):>13}")
row("  the same without its two pictures", "drawing_p", "session_b", " ms", ".2f")
rates = [b / p for p, b in zip(col("drawing_p"), col("session_b"))]
print(f"  {'    as a rate, of /bin/true ones':44} {statistics.median(rates):12.3f} {'':>12} {'':>7}  {spread(rates):>13}")
row("    and with --video, vs without", "video_p", "drawing_p", " ms", ".2f")
print(f"  {'4 MiB script, peak memory (max. resident)':44} {statistics.median(col('long_peak')):9.0f} kB"
      f"   (rounds: {min(col('long_peak'))} – {max(col('long_peak'))} kB)")
print(f"  {'4 MiB script, steps a second':44} {statistics.median(col('long_rate')):12.0f}"
      f"   (rounds: {min(col('long_rate')):.0f} – {max(col('long_rate')):.0f})")
print(f"  {'wake-ups per second, idle main loop':44} {statistics.median(col('wake_p')):10.2f}/s {statistics.median(col('wake_b')):10.2f}/s"
      f"   (rounds: {spread(col('wake_p'))})")
print(f"  {'wake-ups per second, open system menu':44} {statistics.median(col('wake_menu_p')):10.2f}/s {'':>12}"
      f"   (rounds: {spread(col('wake_menu_p'))})")
PY
