#!/usr/bin/env python3
"""The start-up's time among many old nets: the program started on a pseudo-terminal of 80x25
until its first screen shows, in a directory of 1 closed log, of 1,000 closed logs, and of
1,000 logs of which 10 hold open nets (there the first screen is the offer to resume the
newest). Each log is a full net (50 check-ins with traffic, every item handled, a comment
each) with its journal beside it, as `report_files` makes them; the open nets lack their
close. Each directory is started once before the timing, so that the file of closed logs
stands as it does at every start-up but the first; then the directories take turns, RUNS
times each, and the medians are printed side by side with their ratio to the one log's.

    bench/startup_time.py [--runs 100] [--report-files PATH] [path/to/tallynet]...

Given several programs (an older build beside this one), they take turns too, each with
its own rows.

The wall time runs from the fork to the screen's text; the processor time is the program's
own (user and system) until it is killed there. Last, the offer alone is timed by
open_nets_bench when it is built. Needs the build with -DTALLYNET_BENCH=ON
(build/bench/report_files)."""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from pty_program import start_on_pty, read_until

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAIN_MENU = b"un NCS Program"
OFFER = b"Resume This Net"
LOGS = 1000
OPEN_NETS = 10


def make_directories(work, report_files):
    """The three directories, each with the example member file and configuration."""
    subprocess.run([report_files, work, "0", str(LOGS)], check=True)
    many = os.path.join(work, "many")
    dirs = {}
    for name in ("one", "closed", "open"):
        dirs[name] = os.path.join(work, name)
        os.mkdir(dirs[name])
        for example in ("TALLYNET.CFG", "N31ABC.DAT"):
            shutil.copy(os.path.join(REPO, "examples", example), dirs[name])
    logs = sorted(f for f in os.listdir(many) if f.endswith(".LOG"))
    for log in logs:
        for name in ("closed", "open"):
            for suffix in (".LOG", ".JNL"):
                os.link(os.path.join(many, log[:-4] + suffix), os.path.join(dirs[name], log[:-4] + suffix))
    for suffix in (".LOG", ".JNL"):
        shutil.copy(os.path.join(many, logs[0][:-4] + suffix), dirs["one"])
    for log in logs[:: LOGS // OPEN_NETS]:
        reopen(os.path.join(dirs["open"], log))
    return dirs


def reopen(log_path):
    """The net as it stood before its close: the log without the close's lines, the journal
    without its last event."""
    journal_path = log_path[:-4] + ".JNL"
    with open(log_path, "rb") as f:
        log = f.read()
    with open(journal_path, "rb") as f:
        journal = f.read()
    close = log.rindex(b"\n* NET CLOSED ") + 1
    last_event = journal.rindex(b"\n", 0, len(journal) - 1) + 1
    for path, data in ((log_path, log[:close]), (journal_path, journal[:last_event])):
        os.unlink(path)  # a link shared with the closed directory
        with open(path, "wb") as f:
            f.write(data)


def start_once(program, workdir, wanted):
    """Milliseconds of wall and of processor time until the text shows."""
    started = time.perf_counter()
    pid, master = start_on_pty([program], workdir, "xterm")
    try:
        shown = read_until(master, wanted, timeout=10)
        wall = (time.perf_counter() - started) * 1000
    finally:
        os.kill(pid, signal.SIGKILL)
        _, _, usage = os.wait4(pid, 0)
        os.close(master)
    if not shown:
        sys.exit(f"startup_time.py: {workdir}: {wanted.decode()} did not show")
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="*", default=[os.path.join(REPO, "build", "tallynet")])
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--report-files",
                        default=os.path.join(REPO, "build", "bench", "report_files"))
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]
    for path in programs + [args.report_files]:
        if not os.access(path, os.X_OK):
            sys.exit(f"startup_time.py: {path}: no program there")
    work = tempfile.mkdtemp(prefix="tallynet-startup.")
    try:
        dirs = make_directories(work, args.report_files)
        cases = [("1 closed log", dirs["one"], MAIN_MENU),
                 (f"{LOGS} closed logs", dirs["closed"], MAIN_MENU),
                 (f"{LOGS} logs, {OPEN_NETS} open (offer)", dirs["open"], OFFER)]
        for program in programs:
            for _, workdir, wanted in cases:
                start_once(program, workdir, wanted)
        times = {(program, name): [] for program in programs for name, _, _ in cases}
        for _ in range(args.runs):
            for program in programs:
                for name, workdir, wanted in cases:
                    times[program, name].append(start_once(program, workdir, wanted))
    finally:
        shutil.rmtree(work)
    print(f"start-up to the first screen, median of {args.runs} (wall, then processor time):")
    for program in programs:
        if len(programs) > 1:
            print(f" {program}")
        base = statistics.median(wall for wall, _ in times[program, cases[0][0]])
        for name, _, _ in cases:
            wall = statistics.median(w for w, _ in times[program, name])
            cpu = statistics.median(c for _, c in times[program, name])
            print(f"  {name:<30} {wall:7.2f} ms  {cpu:6.2f} ms cpu  {wall / base:5.2f} x")
    offer_alone(os.path.join(os.path.dirname(args.report_files), "open_nets_bench"))
    return 0


def offer_alone(bench):
    """The offer by itself, in the program's own process (open_nets_bench), when it is built."""
    if not os.access(bench, os.X_OK):
        return
    out = subprocess.run([bench, "--benchmark_filter=offer_with_closed_logs_named",
                          "--benchmark_format=csv"], capture_output=True, text=True, check=True)
    print("the offer alone (open_nets_bench, logs/open nets: CPU time):")
    for line in out.stdout.splitlines():
        if line.startswith('"offer_'):
            fields = line.split(",")
            print(f"  {fields[0].strip(chr(34)).split('/', 1)[1]:<30} {float(fields[3]):7.2f} {fields[4]}")


if __name__ == "__main__":
    sys.exit(main())
