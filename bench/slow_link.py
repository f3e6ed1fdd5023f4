#!/usr/bin/env python3
"""Runs the program on a pseudo-terminal whose output reaches the operator at a set rate, as
over a 1200-baud serial or packet line (about 120 bytes a second), and measures what an
operator there waits for: the main menu after start-up, a full repaint after the window is
resized, and one check-in typed at the roster prompt. Each key is sent once the program has
stopped writing for the key before, as an operator waits for the echo; a step's time runs
from its first key to the last byte of its last key's answer.

    bench/slow_link.py [--rate 120] [--term TYPE]... [--in-tmux] [--capture FILE]
                       [path/to/tallynet]

Each --term is measured in turn (default: xterm-256color, then vt220, which has no
colours). --rate 0 sends at full speed (for byte counts); --in-tmux runs the program as
inside tmux, which erases in the background colour; --capture FILE keeps every byte the
program wrote in FILE.TYPE."""
import argparse
import os
import select
import shutil
import signal
import sys
import tempfile
import time

from pty_program import start_on_pty, set_size

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Link:
    """The program on a pty; its output read no faster than the rate."""

    def __init__(self, program, workdir, term, in_tmux, rate, capture):
        self.rate = rate
        self.capture = open(capture, "wb") if capture else None
        env = {"TMUX": "/tmp/tmux-0/default,1,0"} if in_tmux else {}
        self.started = time.monotonic()
        self.pid, self.master = start_on_pty([program], workdir, term, env=env)
        self.sent = 0

    def resize(self, rows, columns):
        # Setting the size on the master side signals the program's process group.
        set_size(self.master, rows, columns)

    def key(self, text):
        os.write(self.master, text.encode())

    def drain(self, quiet):
        """Reads until the program has written nothing for `quiet` seconds; gives the bytes
        read and the time the last of them arrived."""
        tick = 0.05
        chunk = max(1, int(self.rate * tick)) if self.rate else 65536
        count, last = 0, None
        while True:
            ready, _, _ = select.select([self.master], [], [], quiet)
            if not ready:
                return count, last
            try:
                data = os.read(self.master, chunk)
            except OSError:
                return count, last
            if not data:
                return count, last
            if self.capture:
                self.capture.write(data)
            count += len(data)
            last = time.monotonic()
            if self.rate:
                time.sleep(max(0.0, len(data) / self.rate))

    def step(self, keys, quiet):
        """Sends the keys one at a time, each after the answer to the one before; gives the
        bytes and the seconds of the step."""
        total, seconds = 0, 0.0
        for k in keys:
            sent = time.monotonic()
            self.key(k)
            count, last = self.drain(quiet)
            total += count
            if last is not None:
                seconds += last - sent
        return total, seconds

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        if self.capture:
            self.capture.close()


def typed(text):
    return list(text) + ["\r"]


def measure(program, term, args):
    """The figures of one terminal type: bytes and seconds of each step."""
    quiet = 1.0 if args.rate else 0.3
    with tempfile.TemporaryDirectory(prefix="tallynet-slow-link.") as workdir:
        for name in ("TALLYNET.CFG", "N31ABC.DAT"):
            shutil.copy(os.path.join(REPO, "examples", name), workdir)
        capture = f"{args.capture}.{term}" if args.capture else None
        link = Link(program, workdir, term, args.in_tmux, args.rate, capture)
        try:
            menu_bytes, last = link.drain(quiet)
            menu_seconds = (last or link.started) - link.started
            resized = time.monotonic()
            link.resize(30, 100)
            repaint_bytes, last = link.drain(quiet)
            repaint_seconds = (last or resized) - resized
            link.resize(25, 80)
            link.drain(quiet)
            opening = ["R", "N"] + typed("31ABC") + typed("CALLX/1") + typed("100800Z JAN 88")
            opening += typed("W1ABC")
            link.step(opening, quiet)
            check_in_bytes, check_in_seconds = link.step(["N"] + typed("K5XYZ") + ["\r"], quiet)
        finally:
            link.close()
    where = term + (" inside tmux" if args.in_tmux else "")
    rate = f"{args.rate:g} bytes/s" if args.rate else "full speed"
    print(f"slow link ({where}, {rate}): "
          f"main menu {menu_bytes} bytes in {menu_seconds:.1f} s; "
          f"repaint after a resize {repaint_bytes} bytes in {repaint_seconds:.1f} s; "
          f"typed check-in {check_in_bytes} bytes in {check_in_seconds:.1f} s", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default=os.path.join(REPO, "build", "tallynet"))
    parser.add_argument("--rate", type=float, default=120)
    parser.add_argument("--term", action="append",
                        help="a terminal type; may be given again (default: xterm-256color "
                             "and vt220, a terminal with colours and one without)")
    parser.add_argument("--in-tmux", action="store_true")
    parser.add_argument("--capture")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        print(f"slow_link.py: {args.program}: no program there", file=sys.stderr)
        return 1
    for term in args.term or ["xterm-256color", "vt220"]:
        measure(program, term, args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
