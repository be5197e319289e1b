#!/usr/bin/env bash
# The soak's steps a second (tests/vovorev_soak: random input steps through
# the whole program in process, its invariants checked at every rest) of
# two builds side by side: rounds in turn, both on the same one core, the
# ratio of each round's rates. docs/performance.md gives the figures.
#
#   tools/measure_soak.sh BASELINE_SOAK [SOAK] [rounds] [steps]
#
# BASELINE_SOAK is the soak of the build to compare with (say, of an older
# commit, built in its own folder); SOAK defaults to build/tests/vovorev_soak.
set -euo pipefail
[ $# -ge 1 ] || { sed -n '2,10s/^# \{0,1\}//p' "$0" >&2; exit 2; }
baseline=$1
soak=${2:-build/tests/vovorev_soak}
rounds=${3:-7}
steps=${4:-200000}
for b in "$baseline" "$soak"; do
  [ -x "$b" ] || { echo "measure_soak: no soak at $b (build it first)" >&2; exit 1; }
done
/usr/bin/python3 - "$baseline" "$soak" "$rounds" "$steps" <<'PY'
import os, re, statistics, subprocess, sys

baseline, soak, rounds, steps = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
# One core for both: a soak that moves between cores, or shares one with a
# busy neighbour for part of its run, would measure the machine.
os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})
env = dict(os.environ, VOVOREV_SOAK_STEPS=steps)

def rate(binary):
    out = subprocess.run([binary], env=env, capture_output=True, text=True)
    found = re.search(r"soak: [0-9.]+ s, ([0-9]+) steps/s", out.stdout + out.stderr)
    if out.returncode != 0 or not found: sys.exit(f"measure_soak: {binary} failed:\n{out.stdout[-500:]}{out.stderr[-500:]}")
    return int(found.group(1))

base, now = [], []
for r in range(rounds):
    base.append(rate(baseline))
    now.append(rate(soak))
    print(f"round {r + 1}: {base[-1]} / {now[-1]} steps/s, ratio {now[-1] / base[-1]:.2f}", flush=True)
ratios = [n / b for n, b in zip(now, base)]
print(f"\nsoak, {steps} steps, {rounds} rounds in turn on one core: {statistics.median(now):.0f} steps/s against "
      f"{statistics.median(base):.0f}, ratio {statistics.median(ratios):.2f} ({min(ratios):.2f} – {max(ratios):.2f})")
PY
