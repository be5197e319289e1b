#!/usr/bin/env bash
# Measures vovorev.exe under wine against a bare Win32 program, side by
# side in the same interleaved run, on a private Xvfb with openbox
# (docs/performance.md gives the table):
#   start-up   exec of wine to the first frame seen on the X server, the
#              wineserver already running, against tools/bare_win32_window.c,
#              which shows one StretchDIBits frame (a round: the median of
#              five starts of each, in turn);
#   a press    XTest press on the maximise button to the pushed-in button
#              seen on the X server, against the bare program repainting the
#              same 20 x 17 rectangle;
#   wake-ups   context switches of all threads of the wine process per
#              second while idle, in the main loop and with the system menu
#              open, against the bare program asleep in GetMessage.
# The X server is read back and input sent by tools/x_probe.c, as for the
# Linux rows (tools/measure_performance.sh). Each round runs the program and
# the baseline in turn; the summary gives the medians of the rounds and the
# range of the rounds' ratios.
#
#   tools/measure_windows.sh [build-windows] [rounds]
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$build/vovorev.exe" ] || { echo "measure_windows: no $build/vovorev.exe (make windows first)" >&2; exit 1; }
work=$(mktemp -d)
pids=()
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINELOADER=/usr/lib/wine/wine64
cleanup() {
  if [ -f "$work/started" ]; then
    while read -r p; do kill "$p" 2>/dev/null || true; done <"$work/started"
  fi
  wineserver -k </dev/null >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
x86_64-w64-mingw32-gcc-posix -O2 -Wall -static -o "$work/bare_win32_window.exe" "$here/bare_win32_window.c" -lgdi32
cc -O2 -Wall -o "$work/x_probe" "$here/x_probe.c" -lX11 -lXtst
[ -f "$WINEPREFIX/system.reg" ] || { echo "measure_windows: no wine prefix in $WINEPREFIX (run make windows-test once)" >&2; exit 1; }
# shellcheck source=tools/own_xvfb.sh
. "$here/own_xvfb.sh"
start_own_xvfb measure_windows "$work/xvfb.log" || exit 1
openbox --sm-disable </dev/null >/dev/null 2>&1 &
pids+=($!)
sleep 1
# The wineserver and wine's desktop process, on this display, before any
# timed start.
wineserver -p </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 reg query 'HKCU\Software\Wine' </dev/null >/dev/null 2>&1

VOVOREV_TOOLS="$here" /usr/bin/python3 - "$build/vovorev.exe" "$work/bare_win32_window.exe" "$rounds" "$work" <<'PY'
import os, signal, statistics, subprocess, sys, time

sys.path.insert(0, os.environ["VOVOREV_TOOLS"])
import process_counts
from process_counts import wakeups_per_s

program, bare, rounds, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
probe, wine = f"{work}/x_probe", "/usr/lib/wine/wine64"
PRESSES, QUIET_S = 20, 3.0
START_PAIRS = 5  # a round's start-ups of each, in turn: wine's start varies much from one to the next
env = {k: v for k, v in os.environ.items() if not k.startswith("VOVOREV_")}

def started(pid):
    with open(f"{work}/started", "a") as f: f.write(f"{pid}\n")

def client_origin(argv, title):
    """Where openbox puts the program's client area: asked of the X server."""
    p = subprocess.Popen([wine, *argv], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started(p.pid)
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title], env=env,
                         capture_output=True, text=True, check=True).stdout.split()[0]
    time.sleep(0.5)
    info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True, check=True).stdout
    x = int(info.split("Absolute upper-left X:")[1].split()[0])
    y = int(info.split("Absolute upper-left Y:")[1].split()[0])
    stop(p.pid)
    return x, y

def stop(pid):
    process_counts.stop(pid)
    try: os.waitpid(pid, os.WNOHANG)
    except ChildProcessError: pass
    time.sleep(0.3)

def start(argv, at):
    x, y = at
    out = subprocess.run([probe, "start", str(x), str(y), "FFFFFF", wine, *argv], env=env,
                         capture_output=True, text=True, check=True).stdout.split()
    started(int(out[1]))
    return float(out[0]), int(out[1])

def presses(target, where):
    out = subprocess.run([probe, "press", str(PRESSES), *map(str, (*where, *target))], env=env,
                         capture_output=True, text=True, check=True)
    return [float(v) for v in out.stdout.split()]

def pixel(at):
    return subprocess.run([probe, "pixel", *map(str, at)], env=env, capture_output=True, text=True,
                          check=True).stdout.strip()

def open_menu(o):
    for _ in range(5):
        subprocess.run(["xdotool", "mousemove", str(o[0] + 143), str(o[1] + 125), "click", "1"], env=env, check=True)
        for _ in range(100):
            if pixel((o[0] + 200, o[1] + 200)) == "AAAAAA": return
            time.sleep(0.01)
    sys.exit("measure_windows: the system menu did not open")

po = client_origin([program, "--scale", "1"], "Vovorev 1 - TALVERNIQUADORE")
bo = client_origin([bare], "bare Win32 window")
def at(o, x, y): return o[0] + x, o[1] + y

results = []
for r in range(rounds):
    res = {}
    starts_p, starts_b = [], []
    for _ in range(START_PAIRS):
        ms, pid = start([program, "--scale", "1"], at(po, 467, 117))
        starts_p.append(ms)
        stop(pid)
        ms, pid = start([bare], at(bo, 467, 117))
        starts_b.append(ms)
        stop(pid)
    # The program: the maximise button's top-left is white in the first
    # frame, black pushed in; the press and its release go round the two
    # states as on Linux (maximise, then restore).
    _, pid = start([program, "--scale", "1"], at(po, 467, 117))
    res["wake_p"] = wakeups_per_s(pid, QUIET_S)
    out = subprocess.run([probe, "press", str(PRESSES), *map(str, (*at(po, 477, 125), *at(po, 467, 117),
                          *at(po, 605, 11), *at(po, 595, 3)))], env=env, capture_output=True, text=True, check=True)
    res["press_p"] = statistics.median(float(v) for v in out.stdout.split())
    open_menu(po)
    res["wake_menu_p"] = wakeups_per_s(pid, QUIET_S)
    stop(pid)
    _, pid = start([bare], at(bo, 467, 117))
    res["wake_b"] = wakeups_per_s(pid, QUIET_S)
    res["press_b"] = statistics.median(presses(at(bo, 467, 117), at(bo, 477, 125)))
    stop(pid)
    res["start_p"], res["start_b"] = statistics.median(starts_p), statistics.median(starts_b)
    results.append(res)
    print(f"round {r + 1}: start {res['start_p']:.1f}/{res['start_b']:.1f} ms, press {res['press_p']:.2f}/{res['press_b']:.2f} ms, "
          f"wake-ups {res['wake_p']:.1f} (menu {res['wake_menu_p']:.1f})/{res['wake_b']:.1f} per s", flush=True)

def col(k): return [r[k] for r in results]
def spread(v): return f"{min(v):.2f} – {max(v):.2f}"
print(f"\nvovorev.exe under wine against a bare Win32 program, {rounds} interleaved rounds, Xvfb + openbox, scale 1"
      " (medians of the rounds; ratio: median and range of the rounds' ratios):")
def row(what, p, b, unit, fmt):
    ratios = [x / y for x, y in zip(col(p), col(b))]
    print(f"  {what:44} {format(statistics.median(col(p)), fmt) + unit:>12} {format(statistics.median(col(b)), fmt) + unit:>12}"
          f" {statistics.median(ratios):7.2f}  {spread(ratios):>13}")
row("start-up, exec of wine to first frame seen", "start_p", "start_b", " ms", ".1f")
row("a press, XTest to pushed-in button seen", "press_p", "press_b", " ms", ".2f")
print(f"  {'wake-ups per second, idle main loop':44} {statistics.median(col('wake_p')):10.2f}/s {statistics.median(col('wake_b')):10.2f}/s"
      f"   (rounds: {spread(col('wake_p'))})")
print(f"  {'wake-ups per second, open system menu':44} {statistics.median(col('wake_menu_p')):10.2f}/s {'':>12}"
      f"   (rounds: {spread(col('wake_menu_p'))})")
PY
