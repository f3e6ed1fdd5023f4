#!/bin/bash
# A net carried on by "tallynet resume" after the program's end at any point: a scripted net
# of some fifty journalled events (check-ins with traffic in all three lists, roger batches,
# handling from each list, added traffic, closed stations, a corrected callsign, comments) is
# run once whole; then again and again, each time ended at another point: SIGKILL after an
# action and in the middle of typing, SIGKILL by strace as the program enters the write or
# the sync of the journal or of the log, a disk full (ENOSPC) on either write, a hang-up and
# SIGTERM inside an operation, a journal write torn in half and killed there. After each end,
# "tallynet resume" and the rest of the same script to NET CLOSED give the whole run's log
# with exactly one "* NET RESUMED" line inserted where the end fell, and the three traffic lists and the roster pages on screen are
# the whole run's. The points run in parallel, each in its own directory and tmux server.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v strace >/dev/null || fail "strace is not installed; this test needs it (apt-get install strace)"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
roster="<<  NET MEMBERS  >>"
command_line="<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
resumed=$'* NET RESUMED  100837Z\r\n'
parallel=${KILL_RESUME_PARALLEL:-10}

# "keys|text[|gone]" as in the other kill suites. Each operation starts and ends at the
# roster prompt; ops holds the index of its first action.
actions=(
    "R|Page Printer On-Line <Y/N>" "N|Net Designator <31ABC> ?" "31ABC~Enter|Net Call <CALLX/1> ?"
    "CALLX/1~Enter|Opening DTG <100800Z JAN 88> ?" "100800Z JAN 88~Enter|Net Control Station <CALLX> ?"
    "W1ABC~Enter|READY FOR NET OPERATIONS"
)
ops=() inside=() captures=()
op() { ops+=("${#actions[@]}"); }
mark_inside() { inside+=("$((${#actions[@]} + 1))"); }
capture() { captures+=("${#actions[@]}"); }   # the screen after the last action so far

add_check_in() {
    local callsign=$1 line
    shift
    op
    actions+=("N|CALLSIGN:  ?" "$callsign~Enter|LISTING:")
    for line in "$@"; do actions+=("$line~Enter|$line"); done
    actions+=("Enter|* IN ")
}
add_roger() {   # then, for each page break, the text the next page shows
    local page
    op
    actions+=("Enter|>>> ROGER THESE CHECK-INS:")
    for page in "$@"; do actions+=("Enter|$page"); done
}
add_comment() {
    op
    actions+=("I|Station With Comments <CALLX> ?" "$1~Enter|Comments: <ENTER>=Done (MAX=255 Chars)"
        "$2~Enter|$roster|Comments: <ENTER>=Done")
}
add_handling() {   # list key, item number, the item's text, the station
    local clause
    case $1 in P) clause=" Passed To " ;; R) clause=" PASSED TO " ;; C) clause=" CONTACTED " ;; esac
    op
    actions+=("$1|<ENTER> = Return To Net Roster|$roster")
    mark_inside
    actions+=("$2~Enter|<CALLX>" "$4~Enter|$3$clause$4" "Enter|$roster|<ENTER> = Return To Net Roster")
}
add_traffic() {
    op
    actions+=("A|ADD Traffic CALLSIGN <CALLX> ?" "$1~Enter|Change $1")
    mark_inside
    actions+=("Y~Enter|ADD Traffic: <P-/R-/C-> <ENTER>=Done" "$2~Enter|? $2"
        "Enter|$roster|ADD Traffic:")
}
close_station() {
    op
    actions+=("Q|Closing Station <CALLX> ?" "$1~Enter|CLOSE $1" "Y|$roster|CLOSE $1")
}
correct_callsign() {   # entry number, its callsign, the right one
    op
    actions+=("M|MISTAKEN CALLSIGN Check-In NUMBER")
    mark_inside
    actions+=("$1~Enter|CORRECT $2" "Y~Enter|CORRECT CALLSIGN <CALLX> ?" "$3~Enter|$roster|CORRECT CALLSIGN")
}
show_list() {   # list key, its title
    op
    actions+=("$1|$2|$roster")
    capture
    actions+=("Enter|$roster|<ENTER> = Return To Net Roster")
}
show_page() {   # keys, the last entry on the page, the last of the page before
    op
    actions+=("$1|$2|$3")
    capture
}

. "$(dirname "${BASH_SOURCE[0]}")/traffic_net_steps.sh"
play_traffic_net
add_check_in WB6Q06 "P-13 MIDLAND"
add_check_in WB7Q07
add_roger "13  WB7Q07"
add_handling P 5 "P-13 MIDLAND" WB7Q07
add_traffic W9ZZ "R-14 AMARILLO"
add_comment WB5Q05 "QRU"
last_kill_op=${#ops[@]}
show_list P "PRIORITY TRAFFIC LIST"
show_list R "ROUTINE TRAFFIC LIST"
show_list C "CONTACTS LIST"
show_page Enter " 4  KC1AAA" " 5  W9ZZ"
show_page L " 8  WB2Q02" " 4  KC1AAA"
show_page L "12  WB6Q06" " 8  WB2Q02"
show_page L "13  WB7Q07" "12  WB6Q06"
op
actions+=("I|Station With Comments <CALLX> ?" "W1ABC~Enter|Comments: <ENTER>=Done (MAX=255 Chars)"
    "NET CLOSED~Enter|<R>un NCS Program")
ops+=("${#actions[@]}")   # the end of the last operation
count=${#actions[@]}

log_of() { echo "$WORK_DIR/N1210086.LOG"; }
journal_of() { echo "$WORK_DIR/N1210086.JNL"; }
journal_events() { local n; n=$(wc -l <"$(journal_of)" 2>/dev/null || echo 1); echo $((n - 1)); }
fresh_directory() {
    rm -rf "$WORK_DIR"
    mkdir -p "$WORK_DIR"
    cp "$examples/N31ABC.DAT" "$WORK_DIR/"
    printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
}
start_fresh() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    E2E_WRAPPER=${1:-} start_program
    reach_main_menu
}
is_capture() { [[ " ${captures[*]} " == *" $1 "* ]]; }
save_screen() { screen_text >"$1"; }

# The whole run: after each operation the journal's events and the log's size.
fresh_directory
start_fresh
events_after=() size_after=()
o=0
for ((i = 0; i < count; i++)); do
    send_action "${actions[i]}"
    wait_action "${actions[i]}" || fail "the whole run ended at \"${actions[i]}\""
    is_capture "$((i + 1))" && save_screen "$E2E_TMP/whole.screen.$((i + 1))"
    if [ "$((i + 1))" = "${ops[o]}" ]; then
        events_after[o]=$(journal_events)
        size_after[o]=$(file_size "$(log_of)")
        o=$((o + 1))
    fi
done
while [ "$o" -lt "${#ops[@]}" ]; do events_after[o]=$(journal_events); size_after[o]=$(file_size "$(log_of)"); o=$((o + 1)); done
cp "$(log_of)" "$E2E_TMP/whole.LOG"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the whole run ended with status $EXIT_CODE"
total_events=$(journal_events)
[ "$total_events" -ge 40 ] || fail "the script journals $total_events events, not at least 40"
first_capture_op=$last_kill_op
kill_events=${events_after[last_kill_op - 1]}
# The log is written once for each operation that logs something.
log_writes=1
for ((o = 1; o < last_kill_op; o++)); do
    [ "${size_after[o]}" != "${size_after[o - 1]}" ] && log_writes=$((log_writes + 1))
done

# Carries the net on after an end and checks the log and the screens; runs in a point's own
# directory and tmux server.
resume_and_finish() {
    local how=$1 j o from i p cap
    [ "$EXIT_CODE" != 0 ] || fail "$how: the program ended with status 0"
    j=$(journal_events)
    # The first operation whose events the journal does not hold whole is done again.
    for ((o = 0; o < ${#ops[@]}; o++)); do [ "${events_after[o]}" -ge "$j" ] && break; done
    from=${ops[o]}
    [ "$j" -le "${events_after[0]}" ] && [ "$j" -lt "${events_after[0]}" ] && from=${ops[0]}
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    E2E_WRAPPER= start_program resume
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys N
    wait_for_text "$command_line"
    p=$(($(file_size "$(log_of)") - ${#resumed}))
    tail -c "${#resumed}" "$(log_of)" | cmp -s - <(printf '%s' "$resumed") || fail "$how: the resumed log does not end in the resumed record"
    for ((i = from; i < ${ops[first_capture_op]}; i++)); do send_action "${actions[i]}"; done
    wait_for_file_size "$(log_of)" "$((size_after[first_capture_op - 1] + ${#resumed}))"
    for ((i = ${ops[first_capture_op]} > from ? ${ops[first_capture_op]} : from; i < count; i++)); do
        send_action "${actions[i]}"
        wait_action "${actions[i]}" || fail "$how: the resumed run ended at \"${actions[i]}\""
        if is_capture "$((i + 1))"; then
            cap="$WORK_DIR/../screen.$((i + 1))"
            save_screen "$cap"
            cmp -s "$cap" "$E2E_TMP/whole.screen.$((i + 1))" ||
                { diff "$E2E_TMP/whole.screen.$((i + 1))" "$cap" >&2; fail "$how: the screen after action $((i + 1)) differs"; }
        fi
    done
    send_keys Q
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "$how: the resumed run ended with status $EXIT_CODE"
    { head -c "$p" "$E2E_TMP/whole.LOG"; printf '%s' "$resumed"; tail -c +"$((p + 1))" "$E2E_TMP/whole.LOG"; } \
        >"$WORK_DIR/../expected.LOG"
    cmp -s "$(log_of)" "$WORK_DIR/../expected.LOG" ||
        { diff <(tr -d '\r' <"$WORK_DIR/../expected.LOG") <(tr -d '\r' <"$(log_of)") >&2; fail "$how: the log differs from the whole run's with one resumed record"; }
    [ "$(grep -c -F '* NET RESUMED' "$(log_of)")" = 1 ] || fail "$how: not exactly one resumed record"
}

# Sends actions 1 to k-1 at once, then action k, awaited when asked.
run_to() {
    local k=$1 settle=$2 i
    for ((i = 0; i < k - 1; i++)); do send_action "${actions[i]}"; done
    send_action "${actions[k - 1]}"
    [ "$settle" = wait ] && { wait_action "${actions[k - 1]}" || fail "the run ended early at action $k"; }
    return 0
}

# One point: kill-wait K, kill-at-once K, hang-up K, SIGTERM K, or strace-CALL-FILE-N and
# full-FILE-N (ENOSPC on the Nth write of the file).
run_point() {
    local point=$1 kind=${1%%:*} arg=${1#*:} work how wrapper call file n
    how=$point
    case $kind in
    kill-wait | kill-at-once | SIGTERM)
        start_fresh
        run_to "$arg" "$([ "$kind" = kill-at-once ] && echo at-once || echo wait)"
        if [ "$kind" = kill-at-once ]; then sleep 0.0$((RANDOM % 9 + 1)); fi
        kill "-$([ "$kind" = SIGTERM ] && echo TERM || echo KILL)" "$(program_pid)"
        wait_for_exit ;;
    hang-up)
        E2E_HANG_UP=1 start_fresh "$HANG_UP_WRAPPER"
        run_to "$arg" wait
        hang_up_and_wait ;;
    strace | full)
        IFS=- read -r call file n <<<"$arg"
        # The disk writes a file's pieces at their offsets.
        [ "$call" = write ] && call=pwrite64
        work=$(realpath "$WORK_DIR")
        local inject="$call:signal=SIGKILL:when=$n"
        [ "$kind" = full ] && inject="$call:error=ENOSPC:when=$n"
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
        start_fresh "strace -f -qq -o /dev/null -P ./N1210086.$file -P $work/N1210086.$file -e trace=write,pwrite64,fsync -e inject=$inject"
        for ((i = 0; i < ${ops[last_kill_op]}; i++)); do send_action "${actions[i]}"; done
        wait_for_exit 60
        if [ "$kind" = full ]; then
            [[ "$(screen_text)" == *"N1210086.$file: disk full"* ]] || fail "$how: the disk full was not reported naming N1210086.$file"
        fi ;;
    tear)
        # The Nth write to the journal torn in half, the program killed inside it.
        [ -n "${TEAR_JOURNAL_WRITE_LIBRARY:-}" ] || fail "TEAR_JOURNAL_WRITE_LIBRARY names no library"
        start_fresh "env LD_PRELOAD=$E2E_FAKETIME_LIB:$TEAR_JOURNAL_WRITE_LIBRARY TEAR_JOURNAL_WRITE=$arg"
        for ((i = 0; i < ${ops[last_kill_op]}; i++)); do send_action "${actions[i]}"; done
        wait_for_exit 60
        [ "$(tail -c 1 "$(journal_of)" | od -An -c | tr -d ' ')" != '\n' ] || fail "$how: the journal's last line is whole" ;;
    esac
    [ -e "$(journal_of)" ] || fail "$how: no journal"
    resume_and_finish "$how"
    [ "$kind" != tear ] || [ -s "$WORK_DIR/N1210086.JNL.torn" ] || fail "$how: the torn bytes are not kept"
}

points=()
# SIGKILL after an action and in the middle of typing, spread over the operations.
for ((n = 0; n < 20; n++)); do
    k=$((${ops[0]} + 1 + n * (${ops[last_kill_op]} - ${ops[0]} - 1) / 19))
    if [ $((n % 3)) = 2 ]; then points+=("kill-at-once:$k"); else points+=("kill-wait:$k"); fi
done
# SIGKILL by strace as the program enters the journal's and the log's writes and syncs.
for ((n = 0; n < 30; n++)); do
    m=$((2 + n * (kill_events - 3) / 29))
    l=$((2 + n * (log_writes - 3) / 29))
    case $((n % 4)) in
    0) points+=("strace:write-JNL-$m") ;;
    1) points+=("strace:fsync-JNL-$m") ;;
    2) points+=("strace:write-LOG-$l") ;;
    3) points+=("strace:fsync-LOG-$l") ;;
    esac
done
kill_points=${#points[@]}
for k in "${inside[0]}" "${inside[${#inside[@]} / 2]}"; do points+=("hang-up:$k" "SIGTERM:$k"); done
points+=("full:write-JNL-20" "full:write-LOG-30")
# A write to the journal torn in half: resumed without a hand edit, the torn line cut off.
points+=("tear:3" "tear:$((kill_events / 2))")

running=0 failed=0 n=0
for point in "${points[@]}"; do
    n=$((n + 1))
    (
        E2E_SOCKET="$E2E_SOCKET-p$n"
        WORK_DIR="$E2E_TMP/p$n/work"
        E2E_EXIT_FILE="$E2E_TMP/p$n/exit_code"
        export KEEP_STATUS_FILE="$E2E_TMP/p$n/status_after_hang_up"
        trap 'tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true' EXIT
        mkdir -p "$E2E_TMP/p$n"
        fresh_directory
        run_point "$point"
    ) >"$E2E_TMP/point.$n.out" 2>&1 &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || { failed=$((failed + 1)); }
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || { failed=$((failed + 1)); }
    running=$((running - 1))
done
if [ "$failed" -gt 0 ]; then
    for ((i = 1; i <= n; i++)); do
        grep -q '^FAIL' "$E2E_TMP/point.$i.out" && { echo "== point ${points[i - 1]}"; cat "$E2E_TMP/point.$i.out"; }
    done >&2
    fail "$failed of ${#points[@]} points failed"
fi
echo "$kill_points kills ($((kill_points - 20)) by strace inside the journal's and the log's writes and syncs)," \
    "4 hang-ups and SIGTERMs, 2 full disks and 2 torn journal writes, each resumed to NET CLOSED with the whole run's log," \
    "over $total_events journalled events"
