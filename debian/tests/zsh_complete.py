#!/usr/bin/env python3
"""Types command lines into an interactive zsh at a terminal and presses Tab:

  zsh_complete.py FOLDER LINE...

FOLDER goes first on zsh's fpath (where the completion function is), then
compinit starts the completion system as a user's .zshrc would. For each
LINE the script prints what zsh showed after Tab (the list of choices
when there are several) and, once Enter is pressed, the words the command
was run with (the command is a shell function that only prints them)."""
import os
import pty
import select
import sys
import time


def read_until_quiet(fd, quiet=0.5, longest=10.0):
    out, end = b"", time.monotonic() + longest
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return out.decode("utf-8", "replace")


def main():
    folder, lines = sys.argv[1], sys.argv[2:]
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="dumb", PS1="> ", HOME=os.getcwd())
        os.execvp("zsh", ["zsh", "-f", "-i"])
    setup = ("fpath=(%s $fpath); autoload -Uz compinit; compinit -u -D; "
             "vovorev() { print -r -- \"RAN vovorev $*\" }\n" % folder)
    os.write(fd, setup.encode())
    read_until_quiet(fd)
    for line in lines:
        os.write(fd, line.encode() + b"\t")
        shown = read_until_quiet(fd)
        os.write(fd, b"\r")
        ran = read_until_quiet(fd)
        print("after Tab: " + " ".join(shown.split()))
        print("ran: " + " ".join(l.strip() for l in ran.splitlines() if l.startswith("RAN ")).replace("RAN ", ""))
    os.write(fd, b"exit\r")
    read_until_quiet(fd)
    os.close(fd)
    os.waitpid(pid, 0)


if __name__ == "__main__":
    main()
