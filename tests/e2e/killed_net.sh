#!/bin/bash
# A net that does not end through its closing comment. Killed outright after two
# check-ins, the net log file still holds the check-in lines of the NCS, the header and
# both stations, byte for byte: every event is on disk once it is recorded. Ended by a
# hang-up or a termination signal, the program also restores the terminal, leaves its
# last screen as text and ends with a non-zero status. Ctrl-C at the roster prompt is a
# key like any other and does not end the program.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed, so every event of the
# net is stamped 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"
command_line="    <New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"

log_entry() {   # number, then the four fields at the zones of the log
    at_columns 2 "$1" 4 "." 6 "$2" 15 "$3" 29 "$4" "$5" "$6"
}
{
    printf '%s\r\n' \
        "$(log_entry 1 "W1ABC  " "ALICE     " "SPRINGFIELD         " 57 "QQ 12345      ")" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" \
        "$(log_entry 2 "K5XYZ  " "BERNARD   " "LAKEVIEW            " 57 "QR 23456      ")" \
        " P-1 AUSTIN   C-3 W5ABC   " \
        "   * IN 100837Z " \
        "$(log_entry 3 "N0QQQ  " "CLARA     " "NORTH HAVEN         " 57 "QS 34567      ")" \
        "   " \
        "   * IN 100837Z "
} >"$E2E_TMP/expected.LOG"

n0qqq_row=$(at_columns 2 3 5 "N0QQQ  " 15 "CLARA     " 29 "NORTH HAVEN         " 57 "QS 34567")

# Starts the program and opens a net with two check-ins; returns at the roster prompt.
net_with_two_check_ins() {
    start_program
    reach_main_menu
    open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
    check_in K5XYZ "P-1 AUSTIN" "C-3 W5ABC"
    check_in N0QQQ
    eventually assert_row 2 "$n0qqq_row"
}

pane_modes() {
    tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" \
        'alternate screen #{alternate_on}, keypad #{keypad_flag}, cursor keys #{keypad_cursor_flag}'
}

# Ctrl-C at the roster prompt changes nothing on the screen, and the program goes on.
start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
eventually assert_row 24 "$command_line"
before=$(screen_text)
send_keys C-c
sleep 0.5
program_running || fail "Ctrl-C at the roster prompt ended the program"
[ "$(screen_text)" = "$before" ] || fail "Ctrl-C at the roster prompt changed the screen"
check_in K5XYZ "P-1 AUSTIN" "C-3 W5ABC"
check_in N0QQQ

# Killed while a third station lists its traffic: what was recorded is all there, the
# unfinished check-in is not.
send_keys N
wait_for_text "CALLSIGN:  ?"
send_keys W9ZZ Enter
wait_for_text "LISTING:"
send_keys "P-9 NOT YET RECORDED" Enter
wait_for_text "W9ZZ   :     P-9 NOT YET RECORDED"
kill -KILL "$(program_pid)"
wait_for_exit
[ "$EXIT_CODE" != 0 ] || fail "the killed program ended with status 0"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"

# A hang-up and a termination signal, each in a net of its own with a new log file.
for signal in HUP TERM; do
    tmux -L "$E2E_SOCKET" kill-server
    rm "$log"
    net_with_two_check_ins
    [ "$(pane_modes)" = "alternate screen 1, keypad 1, cursor keys 1" ] ||
        fail "the running program's terminal modes are \"$(pane_modes)\""
    kill "-$signal" "$(program_pid)"
    wait_for_exit
    [ "$EXIT_CODE" != 0 ] || fail "SIG$signal ended the program with status 0"
    [ "$(pane_modes)" = "alternate screen 0, keypad 0, cursor keys 0" ] ||
        fail "after SIG$signal the terminal is not restored: $(pane_modes)"
    # The last screen stands in the pane as plain text, its rows in their order.
    final=$(tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_TARGET" -S - -E -)
    expected_rows=$(printf '%s\n' "$(at_columns 70 100837Z)" \
        "$n0qqq_row" "" "   * IN 100837Z")
    [[ "$final" == "$expected_rows"* ]] ||
        fail "after SIG$signal the pane does not begin with the last screen: $final"
    grep -qxF -- "$command_line" <<<"$final" ||
        fail "after SIG$signal the pane lacks the command line: $final"
    assert_file_bytes "$log" "$E2E_TMP/expected.LOG"
done

# The net opened again after the interruption, with the same opening DTG: the log file of
# the same name keeps the earlier net's lines, and the new net's follow them.
tmux -L "$E2E_SOCKET" kill-server
start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
# The earlier net's log, then the NCS check-in and the header of the new one.
{ cat "$E2E_TMP/expected.LOG"; head -n 6 "$E2E_TMP/expected.LOG"; } >"$E2E_TMP/expected_reopened.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected_reopened.LOG"
kill -TERM "$(program_pid)"
wait_for_exit

# The report over the log of the killed net and the net opened behind it: two nets, both
# ended without their close record.
net_report() {   # the net's number, its check-ins, priority, contacts listed
    printf '%s\n' "" "Net $1 in $log" \
        "  Net designator:      31ABC" \
        "  Net call:            CALLX/1" \
        "  Opening DTG:         100800Z JAN 88" \
        "  Net control station: W1ABC ALICE 0800Z" \
        "  Check-ins:           $([ "$2" = 1 ] && echo "1 entry, 1 station" || echo "$2 entries, $2 stations")" \
        "  QNI:                 $2" \
        "  QTC:                 0" \
        "  Contacts made:       0" \
        "  Priority traffic:    $3 listed, 0 handled" \
        "  Routine traffic:     0 listed, 0 handled" \
        "  Contacts:            $4 listed, 0 handled" \
        "  Stations closed:     0" \
        "  Comments:            0" \
        "  Closing DTG:         not closed"
}
"$E2E_BIN" report "$log" >"$E2E_TMP/report" 2>"$E2E_TMP/report.err" ||
    fail "tallynet report failed on the log: $(cat "$E2E_TMP/report.err")"
{ echo "Read from the journal ${log%.LOG}.JNL"; net_report 1 3 1 1; net_report 2 1 0 0; } >"$E2E_TMP/expected.report"
assert_file_bytes "$E2E_TMP/report" "$E2E_TMP/expected.report"
assert_file_bytes "$E2E_TMP/report.err" ""
"$E2E_BIN" report --csv "$log" >"$E2E_TMP/report.csv" 2>"$E2E_TMP/report.err" ||
    fail "tallynet report --csv failed on the log: $(cat "$E2E_TMP/report.err")"
printf '%s\r\n' "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,closed_dtg" \
    "1,1,W1ABC,ALICE,SPRINGFIELD,QQ 12345,100800Z,," \
    "1,2,K5XYZ,BERNARD,LAKEVIEW,QR 23456,100837Z,P-1 AUSTIN   C-3 W5ABC," \
    "1,3,N0QQQ,CLARA,NORTH HAVEN,QS 34567,100837Z,," \
    "2,1,W1ABC,ALICE,SPRINGFIELD,QQ 12345,100800Z,," >"$E2E_TMP/expected.csv"
assert_file_bytes "$E2E_TMP/report.csv" "$E2E_TMP/expected.csv"
assert_file_bytes "$E2E_TMP/report.err" ""
