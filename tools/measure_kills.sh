#!/usr/bin/env bash
# Signals at random moments while a run records and films: how many of the
# files it leaves are cut, and how many replay.
#   tools/measure_kills.sh [BINARY] [TRIALS]      (default build/vovorev, 300)
# Each trial runs a script of long burst lines (600 moves a line, some 8 KB
# recorded) with --record and --video, sends SIGTERM, SIGINT or SIGHUP
# (in turn) after a random 0-150 ms, and looks at what is at the names:
#   recording  absent | whole lines (the last byte a line end) | cut
#   video      absent | the earlier file (as it was) | other (a GIF put
#              in place only when whole)
#   left       hidden temporary files left in the folder
# and replays every whole recording: its status 0, or 3 with only "script
# ended while the program was running" (it was cut short by the signal).
set -euo pipefail
binary=$(realpath "${1:-build/vovorev}")
trials=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
burst = "; ".join(f"move {i % 640} {i % 480}" for i in range(1, 600))
with open("s.vsc", "w") as f:
    f.write((burst + "\n") * 240 + "click 477 125\n" + (burst + "\n") * 240 + "key alt+f4\n")
PY
python3 - "$binary" "$trials" <<'PY'
import os, random, signal, subprocess, sys, time
binary, trials = sys.argv[1], int(sys.argv[2])
counts = {}
def note(key):
    counts[key] = counts.get(key, 0) + 1
signals = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
for trial in range(trials):
    for name in ("r.vsc", "v.gif"):
        if os.path.exists(name): os.remove(name)
    with open("v.gif", "w") as f: f.write("earlier")
    p = subprocess.Popen([binary, "--script", "s.vsc", "--record", "r.vsc", "--video", "v.gif"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(random.uniform(0, 0.15))
    p.send_signal(signals[trial % 3])
    status = p.wait()
    note(f"status {status}")
    if not os.path.exists("r.vsc"):
        note("recording absent")
    else:
        data = open("r.vsc", "rb").read()
        if data.endswith(b"\n"):
            note("recording whole lines")
            r = subprocess.run([binary, "--script", "r.vsc"], capture_output=True)
            ok = r.returncode == 0 or r.stderr == b"script ended while the program was running\n"
            note("replay ok" if ok else "replay FAILED")
        else:
            note("recording CUT")
    video = open("v.gif", "rb").read() if os.path.exists("v.gif") else None
    note("video absent" if video is None else "video earlier" if video == b"earlier" else
         "video whole GIF" if video.startswith(b"GIF89a") and video.endswith(b";") else "video BROKEN")
    left = [n for n in os.listdir(".") if n.startswith(".vovorev-")]
    note(f"temporary files left {len(left)}")
    for n in left: os.remove(n)
print(f"{trials} trials of {binary}:")
for key in sorted(counts): print(f"  {key:28} {counts[key]}")
PY
