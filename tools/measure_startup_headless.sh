#!/usr/bin/env bash
# Measures the headless start-up: from exec to the program's first idle poll.
#
# A headless run under an empty script ends at exactly that point: the
# program starts graphics, resets the mouse, paints the normal window and
# polls until it waits for input, and there the script host finds no step
# left and ends the run (status 3). So the time from exec to the end of that
# process is the start-up plus one process exit. Beside it, in the same run:
#   - a script of just `key alt+f4` (the same, plus the program's own end);
#   - /bin/true, the floor of starting and ending any process here.
# Each is run many times in turn; medians in milliseconds.
#
#   tools/measure_startup_headless.sh [path/to/vovorev] [runs]
set -euo pipefail

binary=${1:-build/vovorev}
runs=${2:-200}
[ -x "$binary" ] || { echo "measure_startup_headless: no program at $binary (build it first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.script"
echo "key alt+f4" >"$work/alt-f4.script"

python3 - "$binary" "$runs" "$work" <<'EOF'
import os, statistics, sys, time

binary, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
env = {k: v for k, v in os.environ.items() if not k.startswith("VOVOREV_")}

def once(argv, extra, want):
    e = dict(env, **extra)
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, e)
    _, status = os.waitpid(pid, 0)
    took = (time.perf_counter_ns() - start) / 1e6
    code = os.waitstatus_to_exitcode(status)
    if code != want:
        sys.exit(f"measure_startup_headless: {argv[0]} ended with {code}, not {want}")
    return took

cases = [
    ("exec to first idle poll", [binary], {"VOVOREV_SCRIPT": f"{work}/empty.script"}, 3),
    ("... and Alt+F4 to exit", [binary], {"VOVOREV_SCRIPT": f"{work}/alt-f4.script"}, 0),
    ("/bin/true (floor)", ["/bin/true"], {}, 0),
]
times = {name: [] for name, *_ in cases}
null = os.open(os.devnull, os.O_WRONLY)
saved = os.dup(2)
os.dup2(null, 2)  # the empty script's "script ended" line, each run
try:
    for _ in range(runs):
        for name, argv, extra, want in cases:
            times[name].append(once(argv, extra, want))
finally:
    os.dup2(saved, 2)

print(f"headless start-up ({os.path.basename(binary)}, median of {runs} runs, ms):")
floor = statistics.median(times["/bin/true (floor)"])
for name, *_ in cases:
    m = statistics.median(times[name])
    p90 = sorted(times[name])[int(0.9 * runs)]
    print(f"  {name:26} {m:7.2f}  p90 {p90:7.2f}  (floor subtracted: {m - floor:6.2f})")
EOF
