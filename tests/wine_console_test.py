#!/usr/bin/env python3
"""The GUI program started from a console, as cmd starts it, under wine:

  wine_console_test.py BUILD_DIR

cmd runs in a terminal of its own (a pseudo-terminal, so that wine gives it
a console) and starts vovorev.exe with no redirection: the program, a GUI
program, joins cmd's console, and its help and its refusal of a bad option
show there, with the statuses of a console program (0 and 2). The prefix
and wineserver: tools/windows_test.sh. Each wait is a guard against a hang
(30 s), not a measurement."""
import os
import pty
import re
import select
import subprocess
import sys
import time

GUARD = 30.0


def in_console(build, *args):
    """What cmd's console showed, without the terminal's control sequences
    and blanks (the console moves the cursor over spaces), and the status."""
    terminal, child_side = pty.openpty()
    env = dict(os.environ, WINEDEBUG="-all", WINELOADER="/usr/lib/wine/wine64")
    program = subprocess.Popen(["/usr/lib/wine/wine64", "cmd", "/c", "vovorev.exe"] + list(args), cwd=build, env=env,
                               stdin=child_side, stdout=child_side, stderr=child_side)
    os.close(child_side)
    shown, until = b"", time.monotonic() + GUARD
    while time.monotonic() < until:
        ready, _, _ = select.select([terminal], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(terminal, 4096)
            except OSError:  # the terminal's last process has gone
                break
            if not chunk:
                break
            shown += chunk
        elif program.poll() is not None:
            break
    os.close(terminal)
    try:
        status = program.wait(GUARD)
    except subprocess.TimeoutExpired:
        program.kill()
        status = None
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\s", b"", shown).decode("utf-8", "replace")
    return text, status


def main():
    build = os.path.abspath(sys.argv[1])
    failures = 0
    for args, status, wanted in ((["--help"], 0, ["Usage:vovorev[OPTION]...", "--script=FILE"]),
                                 (["--no-such-option"], 2, ["vovorev:unknownoption'--no-such-option'"])):
        text, got = in_console(build, *args)
        missing = [w for w in wanted if w not in text]
        if got != status or missing:
            print("FAILED: vovorev.exe %s from cmd's console: status %s (not %d), %s missing from %r" %
                  (" ".join(args), got, status, missing, text[:300]))
            failures += 1
        else:
            print("passed: vovorev.exe %s from cmd's console (status %d)" % (" ".join(args), got))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
