#!/bin/bash
# Measures the processor time the program uses while it waits for a key, in a real
# terminal (tmux, 80x25): at the main menu, or with "roster" at the roster prompt of a
# net just opened. Prints the figures; fails above 0.01 % of one core.
#     bench/idle_cpu.sh [menu|roster] [path/to/tallynet]
# SECONDS_TO_WAIT (default 60) sets the length of the measurement.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=menu
bin="$repo/build/tallynet"
for arg in "$@"; do
    case "$arg" in
    menu | roster) mode=$arg ;;
    *) bin=$arg ;;
    esac
done
wait_seconds=${SECONDS_TO_WAIT:-60}
limit_percent=0.01

E2E_FAKETIME=""   # the real clock: the roster prompt's clock must tick as it would
. "$repo/tests/e2e/lib.sh" "$bin"

# Processor time of all threads of the process, in nanoseconds: the scheduler's own
# count where the kernel offers it, else user and system time in clock ticks.
cpu_nanoseconds() {
    local pid=$1 total=0 task run fields
    if [ -r "/proc/$pid/schedstat" ]; then
        for task in /proc/"$pid"/task/*/schedstat; do
            read -r run _ <"$task"
            total=$((total + run))
        done
    else
        read -r fields <"/proc/$pid/stat"
        fields=${fields##*) }
        read -ra fields <<<"$fields"
        total=$(((fields[11] + fields[12]) * 1000000000 / $(getconf CLK_TCK)))
    fi
    echo "$total"
}

cp "$repo/examples/TALLYNET.CFG" "$repo/examples/N31ABC.DAT" "$WORK_DIR/"
start_program  # without arguments: the program starts at its main menu
wait_for_text "QUILLO NET CONTROL PROGRAM"
if [ "$mode" = roster ]; then
    send_keys R
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys N
    wait_for_text "Net Designator"
    send_keys 31ABC Enter
    wait_for_text "Net Call"
    send_keys CALLX/1 Enter
    wait_for_text "Opening DTG"
    send_keys "100800Z JAN 88" Enter
    wait_for_text "Net Control Station"
    send_keys W1ABC Enter
    wait_for_text "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
fi
sleep 1   # let the drawing of the screen settle before the measurement starts

pid=$(program_pid)
before=$(cpu_nanoseconds "$pid")
sleep "$wait_seconds"
program_running || fail "the program ended during the measurement"
after=$(cpu_nanoseconds "$pid")

used=$((after - before))
awk -v used="$used" -v wait="$wait_seconds" -v limit="$limit_percent" -v mode="$mode" 'BEGIN {
    percent = used / (wait * 1e9) * 100
    printf "idle at the %s: %.6f s of processor time in %d s = %.5f %% of one core (limit %s %%)\n",
        mode == "roster" ? "roster prompt" : "main menu", used / 1e9, wait, percent, limit
    exit percent > limit ? 1 : 0
}' || fail "the program used more than $limit_percent % of one core while waiting"
