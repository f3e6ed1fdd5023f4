#!/bin/bash
# Measures what twenty followers cost the net control station: the time from the Enter that
# records a check-in to the station's own screen showing it (median of SAMPLES check-ins,
# default 20) and the station program's processor time over them, with no follower and with
# twenty streams of its journal running (what twenty followers run on its machine, here or
# through ssh). A measurement, not a test; the issue's aims: within 1.1 times the time and
# 1 % of the processor time without followers.
#     bench/follow_load.sh [path/to/tallynet]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$repo/build/tallynet}
samples=${SAMPLES:-20}
followers=${FOLLOWERS:-20}
E2E_FAKETIME=""
. "$repo/tests/e2e/lib.sh" "$bin"

cp "$repo/examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
now_us() { echo $(($(date +%s%N) / 1000)); }
# The process's processor time in microseconds, by the scheduler's own count.
cpu_us() { local run; read -r run _ </proc/"$1"/schedstat; echo $((run / 1000)); }

timed_check_in() {
    local call=$1 t0
    send_keys N
    wait_for_text "CALLSIGN:  ?"
    send_keys "$call" Enter
    wait_for_text "LISTING:"
    t0=$(now_us)
    send_keys Enter
    until [[ "$(screen_text)" =~ $call\ +\?\?\? ]]; do :; done
    echo $(($(now_us) - t0))
    wait_for_text "<New/List/Priority"
}

measure() {
    local label=$1 count=$2 i pids=() pid cpu
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    rm -f "$WORK_DIR"/*.LOG "$WORK_DIR"/*.JNL
    start_program
    reach_main_menu
    open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
    for ((i = 0; i < count; i++)); do
        "$E2E_BIN" stream "$WORK_DIR" >/dev/null 2>&1 &
        pids+=($!)
    done
    sleep 1
    pid=$(program_pid)
    cpu=$(cpu_us "$pid")
    local started
    started=$(now_us)
    : >"$E2E_TMP/times"
    for ((i = 1; i <= samples; i++)); do timed_check_in "$label${i}X" >>"$E2E_TMP/times"; done
    cpu=$(($(cpu_us "$pid") - cpu))
    local elapsed=$(($(now_us) - started))
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    sort -n "$E2E_TMP/times" | awk -v label="$2 followers" -v cpu="$cpu" -v elapsed="$elapsed" \
        '{ v[NR] = $1 } END { printf "%s: Enter to screen median %.1f ms; station CPU %.1f ms in %.1f s (%.2f %% of a core)\n",
            label, v[int((NR + 1) / 2)] / 1000, cpu / 1000, elapsed / 1e6, 100 * cpu / elapsed }'
}

measure A 0
measure B "$followers"
