#!/bin/bash
# Measures the lag from the net control station's Enter (the one that records a check-in)
# to the follower's screen showing it, for a follower of a directory here and one over ssh
# on loopback (a real sshd, as the tests start it): the median and the 99th percentile of
# SAMPLES check-ins (default 20) each. A measurement, not a test; the issue's aims are a
# median of at most 100 ms and 250 ms.
#     bench/follow_lag.sh [path/to/tallynet]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$repo/build/tallynet}
samples=${SAMPLES:-20}
E2E_FAKETIME=""
. "$repo/tests/e2e/lib.sh" "$bin"
. "$repo/tests/e2e/follow_lib.sh"

cp "$repo/examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
cp "$WORK_DIR/TALLYNET.CFG" "$FOLLOWER_DIR/"
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One check-in with a priority line; the time from its last Enter to the follower's list
# showing it, in ms.
timed_check_in() {
    local n=$1 text="P-$1 LAG" t0
    send_keys N
    wait_for_text "CALLSIGN:  ?"
    send_keys "W${n}LAG" Enter
    wait_for_text "LISTING:"
    send_keys "$text" Enter
    wait_for_text "$text"
    t0=$(now_ms)
    send_keys Enter
    # The list's choice line gives its count on every page.
    until [[ "$(tmux -L "$FOLLOWER_SOCKET" capture-pane -p -t "$E2E_TARGET")" == *"<1 -  $n > = HANDLE"* ]]; do
        [ $(($(now_ms) - t0)) -lt 5000 ] || fail "the follower did not show check-in $n within 5 s"
    done
    echo $(($(now_ms) - t0))
    wait_for_text "<New/List/Priority"
}

# The median and the 99th percentile of the numbers on standard input.
percentiles() {
    sort -n | awk '{ v[NR] = $1 } END { m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.99 + 0.999)];
        printf "median %d ms, 99th percentile %d ms (%d samples)\n", m, p, NR }'
}

measure() {
    local label=$1 i
    shift
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    tmux -L "$FOLLOWER_SOCKET" kill-server 2>/dev/null || true
    rm -f "$WORK_DIR"/*.LOG "$WORK_DIR"/*.JNL
    start_program
    reach_main_menu
    open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
    on_follower start_program follow "$@"
    on_follower wait_for_text "LINK UP" 20
    on_follower send_keys P
    : >"$E2E_TMP/lag"
    for ((i = 1; i <= samples; i++)); do
        timed_check_in "$i" >>"$E2E_TMP/lag"
    done
    echo "$label: $(percentiles <"$E2E_TMP/lag")"
    on_follower send_keys Q
    on_follower wait_for_exit
}

measure "local directory" "$WORK_DIR"
start_sshd
measure "ssh on loopback" "127.0.0.1:$WORK_DIR" --ssh "$SSH_COMMAND"
