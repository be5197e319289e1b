"""What the measuring scripts count of a running process, from /proc, and
how they stop one."""
import os
import signal
import time


def switches(pid):
    """Context switches of all threads of pid so far."""
    n = 0
    for t in os.listdir(f"/proc/{pid}/task"):
        try:
            for line in open(f"/proc/{pid}/task/{t}/status"):
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    n += int(line.split()[1])
        except FileNotFoundError:
            pass
    return n


def wakeups_per_s(pid, quiet_s):
    """Context switches a second over quiet_s seconds, after half a second
    for whatever the last action started to settle."""
    time.sleep(0.5)
    a = switches(pid)
    time.sleep(quiet_s)
    return (switches(pid) - a) / quiet_s


def ended(pid):
    """Whether pid is gone or a zombie its parent has yet to reap."""
    try:
        return open(f"/proc/{pid}/stat").read().split(") ")[1][0] == "Z"
    except FileNotFoundError:
        return True


def stop(pid):
    """SIGTERM, then SIGKILL if pid has not ended within five seconds.
    Returns whether it ended by itself."""
    os.kill(pid, signal.SIGTERM)
    for _ in range(500):
        if ended(pid):
            return True
        time.sleep(0.01)
    os.kill(pid, signal.SIGKILL)
    return False
