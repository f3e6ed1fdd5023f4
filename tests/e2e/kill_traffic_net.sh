#!/bin/bash
# The net log survives the program's end at any point of a net with traffic: stations check
# in with priority, routine and contact traffic, items of each list are handled, traffic is
# added, stations are closed, a callsign is corrected, comments are made and the net is
# closed with its hard copy, the printer on-line throughout. The net is run once whole; then
# again and again, ended each time at another point: killed with SIGKILL at 50 points, and
# by a hang-up (its tmux session killed) and SIGTERM while an item is being handled, while a
# station is being closed, traffic added or a callsign corrected. After each end the log
# holds exactly the events completed before it: byte for byte a prefix of the whole run's
# log at an event's end; the printer file is a prefix of the whole run's in whole lines; the
# member and configuration files are untouched; the program's exit status is not 0.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
log="$WORK_DIR/N1210086.LOG"
printer="$WORK_DIR/TALLYNET.PRN"
roster="<<  NET MEMBERS  >>"

# "keys|text[|gone]": keys separated by "~" (tmux key names or literal text), the text that
# stands on the screen once they are handled and, where that text may still stand from
# before, a text that is gone from the screen by then.
actions=(
    "R|Page Printer On-Line <Y/N>" "Y|Net Designator <31ABC> ?" "31ABC~Enter|Net Call <CALLX/1> ?"
    "CALLX/1~Enter|Opening DTG <100800Z JAN 88> ?" "100800Z JAN 88~Enter|Net Control Station <CALLX> ?"
    "W1ABC~Enter|READY FOR NET OPERATIONS"
)
# Actions that end inside a traffic handling or a station operation: the hang-ups and
# SIGTERMs are sent there.
inside=()
mark_inside() { inside+=("$((${#actions[@]} + 1))"); }

add_check_in() {
    local callsign=$1 line
    shift
    actions+=("N|CALLSIGN:  ?" "$callsign~Enter|LISTING:")
    for line in "$@"; do actions+=("$line~Enter|$line"); done
    actions+=("Enter|* IN ")
}
add_roger() { actions+=("Enter|>>> ROGER THESE CHECK-INS:"); }
add_comment() {
    actions+=("I|Station With Comments <CALLX> ?" "$1~Enter|Comments: <ENTER>=Done (MAX=255 Chars)"
        "$2~Enter|$roster|Comments: <ENTER>=Done")
}
# Handles item $2 of the list behind key $1 (whose item reads $3) for station $4.
add_handling() {
    local clause
    case $1 in P) clause=" Passed To " ;; R) clause=" PASSED TO " ;; C) clause=" CONTACTED " ;; esac
    actions+=("$1|<ENTER> = Return To Net Roster|$roster")
    mark_inside
    actions+=("$2~Enter|<CALLX>")
    mark_inside
    actions+=("$4~Enter|$3$clause$4" "Enter|$roster|<ENTER> = Return To Net Roster")
}
add_traffic() {
    actions+=("A|ADD Traffic CALLSIGN <CALLX> ?" "$1~Enter|Change $1")
    mark_inside
    actions+=("Y~Enter|ADD Traffic: <P-/R-/C-> <ENTER>=Done" "$2~Enter|? $2"
        "Enter|$roster|ADD Traffic:")
}
close_station() {
    actions+=("Q|Closing Station <CALLX> ?")
    mark_inside
    actions+=("$1~Enter|CLOSE $1" "Y|$roster|CLOSE $1")
}
correct_callsign() {   # entry number, its callsign, the right one
    actions+=("M|MISTAKEN CALLSIGN Check-In NUMBER" "$1~Enter|CORRECT $2")
    mark_inside
    actions+=("Y~Enter|CORRECT CALLSIGN <CALLX> ?" "$3~Enter|$roster|CORRECT CALLSIGN")
}

. "$(dirname "${BASH_SOURCE[0]}")/traffic_net_steps.sh"
play_traffic_net
add_comment WB5Q05 "QRU"
actions+=("I|Station With Comments <CALLX> ?" "W1ABC~Enter|Comments: <ENTER>=Done (MAX=255 Chars)"
    "NET CLOSED~Enter|Do You Want Hard-Copy Of Net Members <Y/N>" "Y|<R>un NCS Program")

fresh_start() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    rm -f "$log" "$printer" "$KEEP_STATUS_FILE"
    E2E_WRAPPER=${1:-} start_program
    wait_for_text "QUILLO NET CONTROL PROGRAM"
}

# The whole run: the log's size after every action, and the log and printer files.
cp "$examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
cp "$WORK_DIR/N31ABC.DAT" "$WORK_DIR/TALLYNET.CFG" "$E2E_TMP/"
fresh_start
sizes=(0)
for action in "${actions[@]}"; do
    send_action "$action"
    wait_action "$action" || fail "the program ended at \"$action\""
    sizes+=("$(file_size "$log")")
done
cp "$log" "$E2E_TMP/whole.LOG"
cp "$printer" "$E2E_TMP/whole.PRN"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the whole run ended with status $EXIT_CODE"
count=${#actions[@]}
events=$(printf '%s\n' "${sizes[@]}" | uniq | wc -l)
[ "$events" -gt 30 ] || fail "the script logs $((events - 1)) events, not at least 30"
for what in "PRIORITY TRAFFIC HANDLED" "ROUTINE TRAFFIC HANDLED" "* CONTACT" "* ADDED TRAFFIC" \
    "* STATION CLOSING" "* MISTAKEN ENTRY" "* NET CLOSED"; do
    grep -q -F "$what" "$E2E_TMP/whole.LOG" || fail "the whole run's log lacks \"$what\""
done
boundaries=" ${sizes[*]} "

# Checks the files after an end during action k (from 1): the log a prefix of the whole log
# at an event's end, at least what was logged before the action and at most what it logs.
assert_files_after() {
    local k=$1 how=$2 size printed
    size=$(file_size "$log")
    [[ "$boundaries" == *" $size "* ]] || fail "$how at action $k: the log ends inside an event ($size bytes)"
    [ "$size" -ge "${sizes[k - 1]}" ] || fail "$how at action $k: the log lost events ($size < ${sizes[k - 1]} bytes)"
    [ "$size" -le "${sizes[k]}" ] || fail "$how at action $k: the log holds more than was done"
    if [ "$size" -gt 0 ]; then
        cmp -s -n "$size" "$log" "$E2E_TMP/whole.LOG" || fail "$how at action $k: the log differs from the whole run's"
    fi
    printed=$(file_size "$printer")
    if [ "$printed" -gt 0 ]; then
        cmp -s -n "$printed" "$printer" "$E2E_TMP/whole.PRN" ||
            fail "$how at action $k: the printer file differs from the whole run's"
        [ "$(tail -c 2 "$printer" | od -An -c | tr -d ' ')" = '\r\n' ] ||
            fail "$how at action $k: the printer file ends in half a line"
    fi
    cmp -s "$WORK_DIR/N31ABC.DAT" "$E2E_TMP/N31ABC.DAT" || fail "$how at action $k: the member file changed"
    cmp -s "$WORK_DIR/TALLYNET.CFG" "$E2E_TMP/TALLYNET.CFG" || fail "$how at action $k: the configuration changed"
}

# Runs actions 1 to k-1 (their keys sent at once, then the log awaited), sends action k,
# waits for it too when asked, and ends the program the given way.
end_at() {
    local k=$1 settle=$2 how=$3 i wrapper=
    [ "$how" = hang-up ] && wrapper=$HANG_UP_WRAPPER
    E2E_HANG_UP=$([ "$how" = hang-up ] && echo 1 || echo 0) fresh_start "$wrapper"
    for ((i = 0; i < k - 1; i++)); do send_action "${actions[i]}"; done
    wait_for_file_size "$log" "${sizes[k - 1]}"
    send_action "${actions[k - 1]}"
    [ "$settle" = wait ] && { wait_action "${actions[k - 1]}" || fail "$how at action $k: the run ended early"; }
    case $how in
    SIGKILL | SIGTERM) kill "-${how#SIG}" "$(program_pid)" ;;
    hang-up)
        hang_up_and_wait ;;
    esac
    [ "$how" = hang-up ] || wait_for_exit
    [ "$EXIT_CODE" != 0 ] || fail "$how at action $k ended the program with status 0"
    assert_files_after "$k" "$how"
    if [ "$settle" = wait ] && [ "$(file_size "$log")" != "${sizes[k]}" ]; then
        fail "$how after action $k was handled: the log lacks its event"
    fi
}

kills=0
for ((n = 0; n < 50; n++)); do
    k=$((1 + n * (count - 1) / 49))
    if [ $((n % 2)) = 0 ]; then end_at "$k" wait SIGKILL; else end_at "$k" at-once SIGKILL; fi
    kills=$((kills + 1))
done
ends=0
for k in "${inside[@]}"; do
    end_at "$k" wait hang-up
    end_at "$k" wait SIGTERM
    ends=$((ends + 2))
done
echo "$kills of $kills kills survived with nothing lost, and $ends hang-ups and SIGTERMs inside" \
    "traffic handling and station operations, over $count actions and $((events - 1)) logged events"
