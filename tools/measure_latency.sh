#!/usr/bin/env bash
# Measures how fast the window answers, under a private Xvfb:
#  - input latency: from a pointer move reaching the host to the present of
#    the frame that shows it, median and 90th percentile, for the normal
#    (idle-waiting) host and for the forced busy-polling host
#    (VOVOREV_BUSY_POLL=1), rounds of each taken in turn;
#  - start-up: from exec to the first presented frame, beside a bare SDL
#    window with a renderer and one present (tools/measure_latency_reference.c).
# Both come from the host's trace (VOVOREV_TRACE).
#
#   tools/measure_latency.sh [path/to/vovorev] [rounds]
set -euo pipefail

binary=${1:-build/vovorev}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/own_xvfb.sh
. "$here/own_xvfb.sh"
require_program_and_tools measure_latency "$binary" Xvfb xdotool python3 cc sdl2-config

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # MEASURE_KEEP=DIR keeps the traces for a closer look.
  [ -n "${MEASURE_KEEP:-}" ] && mkdir -p "$MEASURE_KEEP" && cp -r "$work"/. "$MEASURE_KEEP"/
  rm -rf "$work"
}
trap cleanup EXIT

start_own_xvfb measure_latency "$work/xvfb.log" || exit 1

# shellcheck disable=SC2046
cc -O2 -o "$work/reference" "$here/measure_latency_reference.c" $(sdl2-config --cflags --libs)

# Runs a program after printing the monotonic time of its exec; the process
# stays the same, so $! of `launch ... &` is the program's.
launch=(python3 -c 'import os, sys, time
sys.stdout.write("exec %d\n" % int(time.monotonic() * 1e6)); sys.stdout.flush()
os.execv(sys.argv[1], sys.argv[1:])')

find_window() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --name "TALVERNIQUADORE" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && break
    sleep 0.05
  done
  echo "$w"
}

# One latency round: pointer moves over the client area, each far enough to
# move the arrow, with pauses so that each is its own event.
latency_round() {  # trace-file busy(0/1)
  VOVOREV_SCALE=1 VOVOREV_BUSY_POLL=$2 VOVOREV_TRACE="$1" "$binary" &
  local p=$!
  pids+=("$p")
  local w
  w=$(find_window)
  eval "$(xdotool getwindowgeometry --shell "$w")"
  sleep 0.5
  local moves=()
  for i in $(seq 0 59); do
    moves+=(mousemove "$((X + 200 + (i % 10) * 20))" "$((Y + 200 + (i / 10) * 15))" sleep 0.04)
  done
  xdotool "${moves[@]}"
  sleep 0.2
  xdotool key alt+F4
  wait "$p"
}

# Start-up: exec to first present of the program (trace) and the reference.
startup_program() {
  VOVOREV_TRACE="$work/start.trace" "${launch[@]}" "$binary" >"$work/start.out" &
  local p=$!
  pids+=("$p")
  find_window >/dev/null
  sleep 0.3
  kill -TERM "$p"
  wait "$p" || true
  awk '$1 == "exec" { e = $2 } END { print e }' "$work/start.out" >"$work/e"
  awk -v e="$(cat "$work/e")" '$1 == "present" { print ($2 - e) / 1000; exit }' "$work/start.trace"
}
startup_reference() {
  "${launch[@]}" "$work/reference" >"$work/ref.out"
  awk '$1 == "exec" { e = $2 } $1 == "present" { print ($2 - e) / 1000 }' "$work/ref.out"
}

for r in $(seq "$rounds"); do
  latency_round "$work/idle.$r" 0
  latency_round "$work/busy.$r" 1
  startup_program >>"$work/startup.program"
  startup_reference >>"$work/startup.reference"
done

python3 - "$work" "$rounds" <<'EOF'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])

def latencies(path):
    out, pending = [], None
    for line in open(path):
        what, t = line.split()
        t = int(t)
        if what == "input" and pending is None:
            pending = t
        elif what == "present" and pending is not None:
            out.append((t - pending) / 1000.0)
            pending = None
    return out

def p90(v):
    v = sorted(v)
    return v[min(len(v) - 1, int(0.9 * len(v)))]

res = {}
for mode in ("idle", "busy"):
    v = [x for r in range(1, rounds + 1) for x in latencies(f"{work}/{mode}.{r}")]
    res[mode] = (statistics.median(v), p90(v), len(v))
print("input latency, pointer move to present (ms):")
for mode, label in (("idle", "idle-waiting host"), ("busy", "busy-polling host")):
    m, p, n = res[mode]
    print(f"  {label:18} median {m:6.3f}  p90 {p:6.3f}  ({n} moves)")
print(f"  ratio idle/busy    median {res['idle'][0] / res['busy'][0]:.2f}  p90 {res['idle'][1] / res['busy'][1]:.2f}")

prog = [float(x) for x in open(f"{work}/startup.program").read().split()]
ref = [float(x) for x in open(f"{work}/startup.reference").read().split()]
mp, mr = statistics.median(prog), statistics.median(ref)
print("start-up, exec to first present (ms, median of %d):" % len(prog))
print(f"  vovorev            {mp:7.1f}")
print(f"  bare SDL renderer  {mr:7.1f}")
print(f"  ratio              {mp / mr:7.2f}")
EOF
