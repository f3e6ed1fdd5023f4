#!/bin/bash
# The net log survives the program's end at any point. A scripted net of 30 logged events
# (the net's opening, check-ins, roger batches, comments, the roster and a search, the
# closing comment) is run once whole; then it is run again and again, ended each time at
# another point: killed with SIGKILL at 50 points, at 4 points by a hang-up (its tmux
# session killed) and at 4 by SIGTERM. After each end the log holds exactly the events
# completed before it: byte for byte a prefix of the whole run's log, ending at an event's
# end, no shorter than the events seen completed; the member and configuration files are
# untouched. A kill taken right after an event's end must keep that event.
#
# The script is a list of actions, each a few keys and the text that shows them handled,
# so that later operations (traffic handling, station closing, ...) add their lines here.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
log="$WORK_DIR/N1210086.LOG"
prompt="<New/List/Priority"

# "keys|text[|gone]": keys separated by "~" (tmux key names or literal text), the text that
# stands on the screen once they are handled and, where that text may still stand from
# before, a text that is gone from the screen by then.
actions=(
    "R|Page Printer On-Line <Y/N>" "N|Net Designator <31ABC> ?" "31ABC~Enter|Net Call <CALLX/1> ?"
    "CALLX/1~Enter|Opening DTG <100800Z JAN 88> ?" "100800Z JAN 88~Enter|Net Control Station <CALLX> ?"
    "W1ABC~Enter|READY FOR NET OPERATIONS"
)
# A check-in: the callsign, its traffic lines, the Enter that records it.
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
        "$2~Enter|<<  NET MEMBERS  >>|Comments: <ENTER>=Done")
}
stations=(K5XYZ N0QQQ W9ZZ KB2QRS AC4DE WB1Q01 WB2Q02 WB3Q03 WB4Q04 WB5Q05 WB6Q06 WB7Q07
    WB8Q08 WB9Q09 WB0Q10 KC1AAA KC2BBB KC3CCC)
lines=("P-1 AUSTIN, TX" "R-2 HOUSTON" "C-3 W5ABC" "")
for i in "${!stations[@]}"; do
    line=${lines[i % 4]}
    if [ -n "$line" ]; then add_check_in "${stations[i]}" "$line"; else add_check_in "${stations[i]}"; fi
    if [ $(((i + 2) % 4)) = 0 ]; then add_roger; fi  # batches end at 4, 8, ...: no pause
    if [ $((i % 3)) = 2 ]; then add_comment "${stations[i]}" "COMMENT $i, WITH A COMMA"; fi
    if [ "$i" = 9 ]; then actions+=("L|<<  NET MEMBERS  >>" "S|SEARCH For CALLSIGN <CALLX> ?"
        "K5XYZ~Enter|Press <ENTER> To Return To Check-In Routine?"
        "Enter|<<  NET MEMBERS  >>|Press <ENTER> To Return"); fi
done
add_roger
actions+=("I|Station With Comments <CALLX> ?" "W1ABC~Enter|Comments: <ENTER>=Done (MAX=255 Chars)"
    "NET CLOSED~Enter|<R>un NCS Program")

fresh_start() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    rm -f "$log"
    start_program
    wait_for_text "QUILLO NET CONTROL PROGRAM"
}

# The whole run: the log's size after every action, and the log itself.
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
wait_for_text "<R>un NCS Program"
cp "$log" "$E2E_TMP/whole.LOG"
send_keys Q
wait_for_exit
count=${#actions[@]}
events=$(printf '%s\n' "${sizes[@]}" | uniq | wc -l)
[ "$events" -gt 30 ] || fail "the script logs $((events - 1)) events, not at least 30"
boundaries=" ${sizes[*]} "

# Checks the log after an end during action k (from 1): a prefix of the whole log at an
# event's end, at least what was logged before the action and at most what it logs.
assert_log_after() {
    local k=$1 how=$2 size
    size=$(file_size "$log")
    [[ "$boundaries" == *" $size "* ]] || fail "$how at action $k: the log ends inside an event ($size bytes)"
    [ "$size" -ge "${sizes[k - 1]}" ] || fail "$how at action $k: the log lost events ($size < ${sizes[k - 1]} bytes)"
    [ "$size" -le "${sizes[k]}" ] || fail "$how at action $k: the log holds more than was done"
    if [ "$size" -gt 0 ]; then
        cmp -s -n "$size" "$log" "$E2E_TMP/whole.LOG" || fail "$how at action $k: the log differs from the whole run's"
    fi
    cmp -s "$WORK_DIR/N31ABC.DAT" "$E2E_TMP/N31ABC.DAT" || fail "$how at action $k: the member file changed"
    cmp -s "$WORK_DIR/TALLYNET.CFG" "$E2E_TMP/TALLYNET.CFG" || fail "$how at action $k: the configuration changed"
}

# Runs actions 1 to k-1 (their keys sent at once, then the log awaited), sends action k,
# waits for it too when asked, and ends the program the given way.
end_at() {
    local k=$1 settle=$2 how=$3 i hang_up=0
    [ "$how" = hang-up ] && hang_up=1
    E2E_HANG_UP=$hang_up fresh_start
    for ((i = 0; i < k - 1; i++)); do send_action "${actions[i]}"; done
    wait_for_file_size "$log" "${sizes[k - 1]}"
    send_action "${actions[k - 1]}"
    [ "$settle" = wait ] && { wait_action "${actions[k - 1]}" || fail "$how at action $k: the run ended early"; }
    case $how in
    SIGKILL | SIGTERM) kill "-${how#SIG}" "$(program_pid)" ;;
    hang-up) local pid
        pid=$(program_pid)
        tmux -L "$E2E_SOCKET" kill-session -t "$E2E_TARGET"
        local tries=200  # a sanitizer build on a loaded two-core machine ends slowly
        while kill -0 "$pid" 2>/dev/null; do
            [ "$tries" -gt 0 ] || fail "the program did not end within 20 s of the hang-up"
            sleep 0.1
            tries=$((tries - 1))
        done ;;
    esac
    if [ "$how" != hang-up ]; then
        wait_for_exit
        [ "$EXIT_CODE" != 0 ] || fail "$how at action $k ended the program with status 0"
    fi
    assert_log_after "$k" "$how"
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
for k in $((count / 5)) $((count / 2)) $((count * 3 / 4)) $((count - 2)); do
    end_at "$k" at-once hang-up
    end_at "$k" at-once SIGTERM
done
echo "$kills kills, 4 hang-ups and 4 SIGTERMs over $count actions and $((events - 1)) logged events: the log whole each time"
