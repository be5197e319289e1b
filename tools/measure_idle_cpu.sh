#!/usr/bin/env bash
# Measures what the window costs while nobody touches it: CPU time of the
# program over 5 s in the main loop, in the held-button wait and with the
# system menu open, beside a plain busy loop, all under a private Xvfb.
# Also counts the frames presented in each quiet stretch (it should be none).
#
#   tools/measure_idle_cpu.sh [path/to/vovorev] [seconds]
set -euo pipefail

binary=${1:-build/vovorev}
seconds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/own_xvfb.sh
. "$here/own_xvfb.sh"
require_program_and_tools measure_idle_cpu "$binary" Xvfb xdotool python3

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_own_xvfb measure_idle_cpu "$work/xvfb.log" || exit 1

mono_us() { python3 -c 'import time; print(int(time.monotonic() * 1e6))'; }

# Nanoseconds of CPU that all threads of process $1 have used.
cpu_ns() {
  local total=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run _ < "$t" || continue
    total=$((total + run))
  done
  echo "$total"
}

# Percent of one core that process $1 uses over $seconds.
measure() {
  local before after
  before=$(cpu_ns "$1")
  sleep "$seconds"
  after=$(cpu_ns "$1")
  python3 -c "print(f'{($after - $before) / ($seconds * 1e9) * 100:.3f}')"
}

# Frames presented between two monotonic times, from the trace.
presents_between() {
  awk -v a="$1" -v b="$2" '$1 == "present" && $2 >= a && $2 <= b { n++ } END { print n + 0 }' "$work/trace"
}

VOVOREV_SCALE=1 VOVOREV_TRACE="$work/trace" "$binary" &
program=$!
pids+=("$program")
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name "TALVERNIQUADORE" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "measure_idle_cpu: the window did not open" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
# Screen pixel (x, y) of the program at scale 1.
at() { xdotool mousemove "$((X + $1))" "$((Y + $2))"; }

results=()
quiet() {  # name: measure a quiet stretch of the running program
  sleep 1
  local from to cpu
  from=$(mono_us)
  cpu=$(measure "$program")
  to=$(mono_us)
  results+=("$1|$cpu|$from|$to")
}

at 400 300          # the client area: nothing there reacts
quiet "main loop"
xdotool mousedown 1 # a press there, held down ...
xdotool key alt+F1  # ... keeps the icon pushed in and the menu waiting
quiet "held-button wait"
xdotool mouseup 1   # the release lets the menu open
quiet "system menu open"
xdotool key Escape
sleep 0.3
xdotool key alt+F4
status=0
wait "$program" || status=$?

sh -c 'while :; do :; done' &
busy=$!
pids+=("$busy")
sleep 0.5
busy_cpu=$(measure "$busy")
kill "$busy"

echo "idle CPU over ${seconds} s under Xvfb ($(basename "$binary"), scale 1), % of one core:"
for r in "${results[@]}"; do
  IFS='|' read -r name cpu from to <<<"$r"
  printf '  %-18s %7s %%   frames presented: %s\n' "$name" "$cpu" "$(presents_between "$from" "$to")"
done
printf '  %-18s %7s %%   (reference: a plain busy loop)\n' "busy loop" "$busy_cpu"
[ "$status" -eq 0 ] || { echo "measure_idle_cpu: the program ended with status $status" >&2; exit 1; }
