#!/bin/bash
# The take-over after the net control station's machine dies: a scripted net followed over
# ssh (a real sshd) into a mirror, the station killed with SIGKILL after each of its
# operations in turn; each time the mirror is taken over with "resume --ncs" and the rest of
# the script run there to NET CLOSED. The mirror's log is then the uninterrupted run's log
# with exactly the resumed and the relief station's lines inserted where the kill fell:
# nothing the station's journal held is lost or doubled. Besides after each operation, the
# station is killed while a callsign is being typed at each check-in: that check-in, never
# recorded, is typed again at the relief station. (A lean suite: eleven points.)
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/follow_lib.sh"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
log=N1210086.LOG
journal=N1210086.JNL
roster="<<  NET MEMBERS  >>"
command_line="<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
taken_over=$'* NET RESUMED  100837Z\r\n* NET CONTROL STATION - K2REL  100837Z\r\n'

op_1() { check_in K5XYZ "P-1 AUSTIN" "R-2 TO PEORIA"; }
op_2() { check_in W9ZZ "C-K5XYZ RE PICNIC"; }
op_3() {
    send_keys Enter
    wait_for_text ">>> ROGER THESE CHECK-INS:"
    wait_for_text "$command_line"
}
op_4() {
    send_keys I
    wait_for_text "Station With Comments <CALLX> ?"
    send_keys K5XYZ Enter
    wait_for_text "Comments: <ENTER>=Done"
    send_keys "RELAY TO DALLAS" Enter
    wait_for_text "$roster"
    wait_for_text "$command_line"
}
op_5() { check_in N0QQQ; }
op_6() {
    send_keys P
    wait_for_text "PRIORITY TRAFFIC LIST"
    send_keys 1 Enter
    wait_for_text "TRAFFIC TO: <CALLX>  ?"
    send_keys W1ABC Enter
    wait_for_text "Passed To W1ABC"
    send_keys Enter
    wait_for_text "$roster"
    wait_for_text "$command_line"
}
op_7() { check_in W3XX; }
close_net() {
    send_keys I
    wait_for_text "Station With Comments <CALLX> ?"
    send_keys W1ABC Enter
    wait_for_text "Comments: <ENTER>=Done"
    send_keys "NET CLOSED" Enter
    reach_main_menu
    send_keys Q
    wait_for_exit
}
last_op=7
# The check-ins, each killed once while its callsign is typed: "op callsign".
typed_points=("1 K5XYZ" "2 W9ZZ" "5 N0QQQ" "7 W3XX")

fresh_directory() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$examples/N31ABC.DAT" "$1/"
    printf '0,14,1\r\n' >"$1/TALLYNET.CFG"
}
restart() { tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true; start_program "$@"; }

# The uninterrupted run.
station=$E2E_TMP/station
fresh_directory "$station"
WORK_DIR=$station
restart
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
for ((k = 1; k <= last_op; k++)); do "op_$k"; done
close_net
cp "$station/$log" "$E2E_TMP/whole.LOG"

start_sshd
cp "$station/TALLYNET.CFG" "$FOLLOWER_DIR/"
# Runs the station to the point, kills it there, takes the net over in the mirror and
# finishes the script; `resume_at` is the first operation the relief station runs.
run_point() {
    local label=$1 done_ops=$2 typed=$3 resume_at=$4 k
    station=$E2E_TMP/station
    mirror=$E2E_TMP/mirror
    fresh_directory "$station"
    fresh_directory "$mirror"
    rm "$mirror/N31ABC.DAT"
    WORK_DIR=$station
    restart
    reach_main_menu
    open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
    tmux -L "$FOLLOWER_SOCKET" kill-server 2>/dev/null || true
    on_follower start_program follow "127.0.0.1:$station" --mirror "$mirror" --ssh "$SSH_COMMAND"
    on_follower wait_for_text "LINK UP"
    for ((k = 1; k <= done_ops; k++)); do "op_$k"; done
    if [ -n "$typed" ]; then
        send_keys N
        wait_for_text "CALLSIGN:  ?"
        send_keys "$typed"
        wait_for_text "CALLSIGN:  ? $typed"
    fi
    kill -KILL "$(program_pid)"
    wait_for_exit
    local tries=100
    until cmp -s "$mirror/$journal" "$station/$journal" && cmp -s "$mirror/$log" "$station/$log"; do
        [ "$tries" -gt 0 ] || fail "$label: the mirror did not catch up with the station"
        sleep 0.1
        tries=$((tries - 1))
    done
    local cut
    cut=$(stat -c %s "$station/$log")
    on_follower send_keys Q
    on_follower wait_for_exit
    WORK_DIR=$mirror
    restart resume --ncs K2REL
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys N
    wait_for_text "$command_line"
    for ((k = resume_at; k <= last_op; k++)); do "op_$k"; done
    close_net
    { head -c "$cut" "$E2E_TMP/whole.LOG"; printf '%s' "$taken_over"; tail -c +"$((cut + 1))" "$E2E_TMP/whole.LOG"; } \
        >"$E2E_TMP/expected.LOG"
    cmp -s "$mirror/$log" "$E2E_TMP/expected.LOG" || {
        diff <(cat -v "$E2E_TMP/expected.LOG") <(cat -v "$mirror/$log") >&2 || true
        fail "$label: the taken-over log is not the whole run's with the take-over's lines"
    }
}

for ((point = 1; point <= last_op; point++)); do
    run_point "killed after operation $point" "$point" "" "$((point + 1))"
done
for typed_point in "${typed_points[@]}"; do
    op=${typed_point%% *}
    run_point "killed while $(echo "${typed_point#* }") was typed" "$((op - 1))" "${typed_point#* }" "$op"
done
