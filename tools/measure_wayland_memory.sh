#!/usr/bin/env bash
# Measures the peak memory (VmHWM) of the idle window on Wayland against a
# bare SDL window on the same compositor, side by side in interleaved rounds:
# weston (pixman renderer) nested in a private Xvfb, the program at scale 1
# and tools/bare_sdl_window.c, each left 2.5 s after it starts. Prints per
# round both figures, then the medians, the median and range of the rounds'
# ratios, and where the program's resident memory lies (the largest
# mappings, by file), which names the libraries that bring it.
#
#   tools/measure_wayland_memory.sh [path/to/vovorev] [rounds]
set -euo pipefail
binary=${1:-build/vovorev}
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/own_xvfb.sh
. "$here/own_xvfb.sh"
require_program_and_tools measure_wayland_memory "$binary" Xvfb weston python3 cc sdl2-config
make_work_folder
build_x_tools "$here"
start_own_xvfb measure_wayland_memory "$work/xvfb.log" || exit 1
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY='' weston --backend=x11-backend.so --use-pixman --no-config \
  --idle-time=0 --socket=measure --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/runtime/measure" ] && break; sleep 0.1; done
[ -S "$work/runtime/measure" ] || { echo "measure_wayland_memory: weston did not start" >&2; cat "$work/weston.log" >&2; exit 1; }

python3 - "$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")" "$work/bare_sdl_window" "$rounds" "$work/runtime" <<'PY'
import os, signal, statistics, subprocess, sys, time

binary, bare, rounds, runtime = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
env = {k: v for k, v in os.environ.items() if not k.startswith("VOVOREV_") and k != "DISPLAY"}
env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="measure", SDL_VIDEODRIVER="wayland", VOVOREV_SCALE="1")

def peak(argv, mappings=False):
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2.5)
    if p.poll() is not None: sys.exit(f"measure_wayland_memory: {argv[0]} ended early ({p.returncode})")
    kb = next(int(l.split()[1]) for l in open(f"/proc/{p.pid}/status") if l.startswith("VmHWM:"))
    where = {}
    if mappings:
        name = ""
        for line in open(f"/proc/{p.pid}/smaps"):
            first = line.split()
            if "-" in first[0] and len(first) >= 5: name = first[5] if len(first) > 5 else "(anonymous)"
            elif first[0] == "Rss:": where[name] = where.get(name, 0) + int(first[1])
    p.send_signal(signal.SIGTERM)
    try: p.wait(5)
    except subprocess.TimeoutExpired: p.kill(); p.wait()
    time.sleep(0.3)
    return kb, where

rows, where = [], {}
for r in range(rounds):
    p, w = peak([binary], mappings=(r == 0))
    where = where or w
    b, _ = peak([bare])
    rows.append((p, b))
    print(f"round {r + 1}: program {p} kB, bare SDL window {b} kB", flush=True)
ratios = [p / b for p, b in rows]
print(f"\n{os.path.basename(binary)}, idle window on weston, peak memory (VmHWM), {rounds} interleaved rounds:")
print(f"  program {statistics.median(p for p, _ in rows):.0f} kB, bare SDL window {statistics.median(b for _, b in rows):.0f} kB,"
      f" ratio {statistics.median(ratios):.2f} ({min(ratios):.2f} – {max(ratios):.2f})")
print("  the program's resident memory by mapping (kB, the largest):")
for name, kb in sorted(where.items(), key=lambda kv: -kv[1])[:8]: print(f"    {kb:8d}  {name}")
PY
