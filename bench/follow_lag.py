#!/usr/bin/env python3
"""The lag from the net control station's Enter to a follower's screen, over real
pseudo-terminals of 80x25 with the real disk and clock. The net control station's program
checks in stations one by one; each Enter that ends a listing is timed to the roster
prompt's command line on its own terminal and to the new callsign on the follower's.

    bench/follow_lag.py --ssh 'COMMAND' [--check-ins N] [--followers N] [--pace S]
                        [--rounds local,ssh,burst,pace] [path/to/tallynet]

Rounds: one follower of the net's directory (median limit 100 ms), one follower over
`--ssh` to 127.0.0.1 (median limit 250 ms), then the net with no follower and with
`--followers` (default 20) followers over ssh, twice: in a burst (the next check-in as soon
as every follower shows the last) and at a real net's pace (one check-in every --pace
seconds, default 2): the net control station's Enter-to-screen median within 1.1 times that
with none, and its processor time per check-in (median) within 1 % of that with none; the
processor time in all is also given as a share of a core. Last, without a limit, the
processor time of the journal's write call alone with no stream and with --followers
streams running here, where the kernel's work for whoever watches the journal is paid.
Each figure is printed; a limit missed ends with status 1.
Run it through bench/follow_lag.sh, which starts the private sshd that --ssh reaches.
NCS_CPUS=0 runs the net control station's program on processor 0 alone (run the bench under
`taskset -c 1-N` to keep the rest off it), so that its processor time is its own work's.
A follower's roster page holds four stations: a station that opens a new page is timed at
the net control station only."""
import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from pty_program import start_on_pty

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMAND_LINE = b"Quit/Help>"
# Beyond any follower's lag here: a page turned sooner would find no station on it.
PAGE_TURN_WAIT = 1.0
NCS_CPUS = {int(c) for c in os.environ["NCS_CPUS"].split(",")} if os.environ.get("NCS_CPUS") else None
STATIONS_PER_PAGE = 4
# Stations a net checks in beside its net control station.
ROSTER_ROOM = 50
LOCAL_LIMIT_MS = 100
SSH_LIMIT_MS = 250
CROWD_TIME_RATIO = 1.1
CROWD_CPU_RATIO = 1.01


class Fault(Exception):
    pass


class Terminal:
    """A program on a pseudo-terminal of 80x25; its output kept to be searched."""

    def __init__(self, argv, workdir, cpus=None):
        self.pid, self.master = start_on_pty(argv, workdir, "xterm-256color", cpus=cpus)
        self.seen = b""
        self.name = " ".join(argv[1:2]) or argv[0]

    def read_some(self):
        try:
            data = os.read(self.master, 65536)
        except OSError:
            data = b""
        if not data:
            raise Fault(f"the {self.name} program ended; its terminal showed:\n"
                        + self.seen[-2000:].decode(errors="replace"))
        self.seen += data

    def found(self, text):
        """True once text has come since the last find; what came before it is dropped."""
        at = self.seen.find(text)
        if at < 0:
            return False
        self.seen = self.seen[at + len(text):]
        return True

    def key(self, text):
        os.write(self.master, text.encode())

    def close(self):
        # A hang-up ends the program as it ends on a closed terminal.
        os.close(self.master)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass


def wait_for(terminals, wanted, timeout=15.0):
    """Reads every terminal until each (terminal, text) in wanted has shown; gives the time
    each showed, in the order given."""
    deadline = time.monotonic() + timeout
    shown = [None] * len(wanted)
    while None in shown:
        for i, (terminal, text) in enumerate(wanted):
            if shown[i] is None and terminal.found(text):
                shown[i] = time.monotonic()
        if None not in shown:
            break
        left = deadline - time.monotonic()
        if left <= 0:
            missing = [(t.name, x.decode()) for (t, x), s in zip(wanted, shown) if s is None]
            raise Fault(f"timed out waiting for {missing}; they last showed: "
                        + repr([t.seen[-300:] for (t, x), s in zip(wanted, shown) if s is None]))
        ready, _, _ = select.select([t.master for t in terminals], [], [], left)
        for terminal in terminals:
            if terminal.master in ready:
                terminal.read_some()
    return shown


def settle(terminals, quiet=0.2):
    """Reads every terminal until none has written for `quiet` seconds."""
    while True:
        ready, _, _ = select.select([t.master for t in terminals], [], [], quiet)
        if not ready:
            return
        for terminal in terminals:
            if terminal.master in ready:
                terminal.read_some()
        for terminal in terminals:
            terminal.seen = b""


def cpu_seconds(pid):
    """Processor time of all threads of the process (the scheduler's count)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def at(samples, q):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(q * len(ordered)))]


class Net:
    """The net control station's program with a net open, in a directory of its own."""

    def __init__(self, program, root):
        self.dir = os.path.join(root, "net")
        os.makedirs(self.dir)
        for name in ("TALLYNET.CFG", "N31ABC.DAT"):
            shutil.copy(os.path.join(REPO, "examples", name), self.dir)
        self.ncs = Terminal([program], self.dir, NCS_CPUS)
        steps = [("", b"un NCS Program"), ("R", b"On-Line"), ("N", b"Designator"),
                 ("31ABC\r", b"Net Call"), ("CALLX/1\r", b"Opening DTG"),
                 ("100800Z JAN 88\r", b"Net Control Station"), ("W1ABC\r", COMMAND_LINE)]
        for keys, answer in steps:
            self.ncs.key(keys)
            wait_for([self.ncs], [(self.ncs, answer)])
        self.next_station = 2
        # Seconds spent after check-ins waiting for followers (and turning their pages).
        self.waited = 0.0

    def check_ins(self, count, followers, watched):
        """Checks in count stations; for each, the net control station's Enter-to-screen,
        the watched followers' Enter-to-screen (ms) and the program's processor time."""
        terminals = [self.ncs] + followers
        ncs_ms, follower_ms, cpu = [], [], []
        for _ in range(count):
            number = self.next_station
            self.next_station += 1
            call = f"W{number}XX"
            # A follower's roster page holds four stations: the first of a new page is not
            # on the page shown, and is not timed there; the page is turned once it has come.
            new_page = number % STATIONS_PER_PAGE == 1
            timed = [] if new_page else watched
            before = cpu_seconds(self.ncs.pid)
            self.ncs.key("N")
            wait_for(terminals, [(self.ncs, b"CALLSIGN")])
            self.ncs.key(call + "\r")
            wait_for(terminals, [(self.ncs, b"LISTING")])
            # The Enter after the listing (none here) checks the station in.
            start = time.monotonic()
            self.ncs.key("\r")
            wanted = [(self.ncs, COMMAND_LINE)] + [(f, call.encode()) for f in timed]
            shown = wait_for(terminals, wanted)
            cpu.append(cpu_seconds(self.ncs.pid) - before)
            ncs_ms.append((shown[0] - start) * 1000)
            follower_ms += [(s - start) * 1000 for s in shown[1:]]
            # Followers not watched still read, so that none stops on a full terminal.
            if new_page and followers:
                time.sleep(PAGE_TURN_WAIT)
                for follower in followers:
                    follower.key(" ")
                settle(terminals)
            else:
                wait_for(terminals, [(f, call.encode()) for f in followers if f not in timed])
            self.waited += time.monotonic() - shown[0]
        return ncs_ms, follower_ms, cpu


def start_followers(program, root, source, ssh, count, first):
    followers = []
    for i in range(count):
        home = os.path.join(root, f"follower{first + i}")
        os.makedirs(home)
        shutil.copy(os.path.join(REPO, "examples", "TALLYNET.CFG"), home)
        argv = [program, "follow", source] + (["--ssh", ssh] if ssh else [])
        followers.append(Terminal(argv, home))
        # One at a time: sshd drops logins that crowd in before it has answered the others.
        wait_for(followers, [(followers[-1], b"LINK UP")], timeout=30)
    return followers


def lag_round(program, root, what, source, ssh, count, nets, limit):
    lag = []
    for n in range(nets):
        where = os.path.join(root, what.replace(" ", "-") + str(n))
        net = Net(program, where)
        follower = start_followers(program, where, source(net), ssh, 1, 0)
        try:
            lag += net.check_ins(count, follower, follower)[1]
        finally:
            for terminal in follower + [net.ncs]:
                terminal.close()
    median, p99 = at(lag, 0.5), at(lag, 0.99)
    print(f"follower lag ({what}): {len(lag)} Enters, median {median:.1f} ms, "
          f"99% {p99:.1f} ms, max {max(lag):.1f} ms (limit: median {limit} ms)", flush=True)
    return median <= limit


def crowd_round(program, root, ssh, count, crowd, pace):
    """A net with no follower beside one with crowd followers over ssh, checking in in turn
    (which net goes first alternating) so that a slow spell of the machine (or its disk)
    falls on both. In a burst each check-in follows the last as soon as the followers show
    it; with a pace each net is then quiet for that many seconds, as a real net checks in."""
    what = f"one check-in every {pace:g} s" if pace else "a burst"
    quiet = Net(program, os.path.join(root, "quiet"))
    busy = Net(program, os.path.join(root, "busy"))
    followers = start_followers(program, os.path.join(root, "busy"), "127.0.0.1:" + busy.dir,
                                ssh, crowd, 0)
    figures = {"quiet": ([], [], []), "busy": ([], [], [])}
    spent = {"quiet": [0.0, 0.0], "busy": [0.0, 0.0]}
    try:
        # The busy net's next check-in waits until every follower shows the last; the quiet
        # net then waits as long after each of its own, so that the two net control
        # stations' check-ins come at the same pace.
        nets = [("busy", busy, followers), ("quiet", quiet, [])]
        for turn in range(count):
            for name, net, on in nets if turn % 2 == 0 else nets[::-1]:
                start, cpu = time.monotonic(), cpu_seconds(net.ncs.pid)
                taken = net.check_ins(1, on, on[:1])
                if name == "quiet":
                    # What the busy net has waited so far and the quiet one not yet.
                    time.sleep(max(0.0, busy.waited - quiet.waited))
                    quiet.waited = busy.waited
                for kept, value in zip(figures[name], taken):
                    kept += value
                if pace:
                    time.sleep(pace)
                spent[name][0] += cpu_seconds(net.ncs.pid) - cpu
                spent[name][1] += time.monotonic() - start
    finally:
        for terminal in followers + [quiet.ncs, busy.ncs]:
            terminal.close()
    (quiet_ms, _, quiet_cpu), (busy_ms, busy_lag, busy_cpu) = figures["quiet"], figures["busy"]
    time_ratio = at(busy_ms, 0.5) / at(quiet_ms, 0.5)
    cpu_ratio = at(busy_cpu, 0.5) / at(quiet_cpu, 0.5)
    for name, label, ms, cpu in (("quiet", "no follower", quiet_ms, quiet_cpu),
                                 ("busy", f"{crowd} followers over ssh", busy_ms, busy_cpu)):
        lag = (f"; the first follower's lag median {at(busy_lag, 0.5):.1f} ms"
               if name == "busy" and busy_lag else "")
        print(f"net control station, {what}, {label}: {len(ms)} Enters, Enter-to-screen median "
              f"{at(ms, 0.5):.2f} ms, 99% {at(ms, 0.99):.2f} ms; processor time per check-in "
              f"median {at(cpu, 0.5) * 1000:.3f} ms, in all {spent[name][0] * 1000:.1f} ms in "
              f"{spent[name][1]:.1f} s ({100 * spent[name][0] / spent[name][1]:.3f} % of a core)"
              f"{lag}", flush=True)
    added = (at(busy_cpu, 0.5) - at(quiet_cpu, 0.5)) * 1000
    print(f"{what} with {crowd} followers: {added:.3f} ms more processor time per check-in; "
          f"Enter-to-screen {time_ratio:.3f} times (limit "
          f"{CROWD_TIME_RATIO}), processor time {cpu_ratio:.4f} times (limit {CROWD_CPU_RATIO})",
          flush=True)
    return time_ratio <= CROWD_TIME_RATIO and cpu_ratio <= CROWD_CPU_RATIO


def write_round(program, root, crowd):
    """The kernel's share: the processor time of the journal's write call itself (the call
    inside which the kernel tells whoever watches the file), with no stream and with crowd
    streams of the journal running on this machine (what crowd followers run here), in a
    burst (a line every 2 ms) and at a pace (a line every 200 ms)."""
    net = Net(program, os.path.join(root, "write"))
    net.ncs.close()  # hung up: the net stays open, and the lines below are this round's own
    journal = [os.path.join(net.dir, f) for f in os.listdir(net.dir) if f.endswith(".JNL")][0]
    fd = os.open(journal, os.O_WRONLY | os.O_APPEND)
    seq = 1000
    try:
        for gap, lines in ((0.002, 400), (0.2, 60)):
            medians = []
            for streams in (0, crowd):
                running = [subprocess.Popen([program, "stream", net.dir], stdout=subprocess.DEVNULL)
                           for _ in range(streams)]
                time.sleep(1)
                spent = []
                for _ in range(lines):
                    seq += 1
                    line = b'{"kind":"bench","seq":%d}\n' % seq
                    start = time.thread_time_ns()
                    os.write(fd, line)
                    spent.append(time.thread_time_ns() - start)
                    os.fsync(fd)
                    time.sleep(gap)
                for stream in running:
                    stream.kill()
                    stream.wait()
                medians.append(at(spent, 0.5) / 1000)
            print(f"the journal's write call, a line every {gap * 1000:g} ms: processor time "
                  f"median {medians[0]:.1f} us with no stream, {medians[1]:.1f} us with "
                  f"{crowd} streams ({medians[1] - medians[0]:+.1f} us)", flush=True)
    finally:
        os.close(fd)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default=os.path.join(REPO, "build", "tallynet"))
    parser.add_argument("--ssh", required=True, help="the ssh command that reaches 127.0.0.1")
    parser.add_argument("--check-ins", type=int, default=ROSTER_ROOM,
                        help=f"per net (at most {ROSTER_ROOM})")
    parser.add_argument("--nets", type=int, default=2, help="nets of each lag round")
    parser.add_argument("--followers", type=int, default=20)
    parser.add_argument("--pace", type=float, default=2.0,
                        help="seconds between check-ins of the crowd's second round (0: none)")
    parser.add_argument("--pace-check-ins", type=int, default=12)
    parser.add_argument("--rounds", default="local,ssh,burst,pace,write",
                        help="which rounds to run, of local, ssh, burst, pace and write")
    args = parser.parse_args()
    if not 1 <= args.check_ins <= ROSTER_ROOM:
        parser.error(f"--check-ins takes 1 to {ROSTER_ROOM}: the roster's room")
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        print(f"follow_lag.py: {args.program}: no program there", file=sys.stderr)
        return 1
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    met = True
    with tempfile.TemporaryDirectory(prefix="tallynet-follow-lag.") as root:
        try:
            rounds = set(args.rounds.split(","))
            if "local" in rounds:
                met &= lag_round(program, root, "local directory", lambda net: net.dir, None,
                                 args.check_ins, args.nets, LOCAL_LIMIT_MS)
            if "ssh" in rounds:
                met &= lag_round(program, root, "ssh on loopback",
                                 lambda net: "127.0.0.1:" + net.dir, args.ssh,
                                 args.check_ins, args.nets, SSH_LIMIT_MS)
            if "burst" in rounds:
                met &= crowd_round(program, os.path.join(root, "burst"), args.ssh,
                                   args.check_ins, args.followers, 0)
            if "pace" in rounds and args.pace > 0:
                met &= crowd_round(program, os.path.join(root, "pace"), args.ssh,
                                   args.pace_check_ins, args.followers, args.pace)
            if "write" in rounds:
                write_round(program, root, args.followers)
        except Fault as fault:
            print(f"follow_lag.py: {fault}", file=sys.stderr)
            return 1
    if not met:
        print("FAIL: a figure above missed its limit", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
