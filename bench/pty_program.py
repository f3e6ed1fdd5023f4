"""The program started on a pseudo-terminal of its own, as an operator's terminal runs it:
the benches that time what an operator sees share this."""
import fcntl
import os
import select
import struct
import termios
import time


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def start_on_pty(argv, workdir, term, rows=25, columns=80, env=None, cpus=None):
    """Forks the program with the terminal as its controlling terminal and standard files;
    gives its pid and the terminal's master side. TMUX and STY are not passed on (the
    program would take itself for running inside them); `env` adds to the environment."""
    master, slave = os.openpty()
    set_size(slave, rows, columns)
    environment = {k: v for k, v in os.environ.items() if k not in ("TMUX", "STY")}
    environment.update(TERM=term, LC_ALL="C.UTF-8")
    environment.update(env or {})
    pid = os.fork()
    if pid == 0:
        try:
            os.close(master)
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.close(slave)
            os.chdir(workdir)
            if cpus:
                os.sched_setaffinity(0, cpus)
            os.execve(argv[0], argv, environment)
        finally:
            os._exit(127)
    os.close(slave)
    return pid, master


def read_until(master, wanted, timeout):
    """Reads the terminal until the text has come; false when it does not within the
    timeout or the program ends first."""
    deadline = time.monotonic() + timeout
    seen = b""
    while wanted not in seen:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([master], [], [], left)[0]:
            return False
        try:
            data = os.read(master, 65536)
        except OSError:
            return False
        if not data:
            return False
        # Only the tail can hold the start of the text.
        seen = seen[-len(wanted):] + data
    return True
