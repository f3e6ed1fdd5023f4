#!/bin/bash
# A net with traffic and the printer on-line: K5XYZ checks in with priority, routine and
# contact traffic, WA9XXX (not in the member file) with none; after the roger batch an item
# of each list is handled, K5XYZ gets one more priority item through "A" and it is handled
# too, WA9XXX is closed with "Q" and then corrected with "M" to the member N0QQQ, and the
# net is closed. The list and handling screens are checked at their rows, the net log file
# and the printer file byte for byte.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed, so every event of the
# net is stamped 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"
printer="$WORK_DIR/TALLYNET.PRN"
dtg=100837Z
in_status="   * IN $dtg "
closed="* CLOSED STATION $dtg "

wait_for_roster_page() {
    wait_for_text "<<  NET MEMBERS  >>"
    wait_for_text "<New/List/Priority"
}

# Handles item $2 of the list behind key $1 for the station $3, then leaves the list.
handle_item() {
    send_keys "$1"
    wait_for_text "<ENTER> = Return To Net Roster"
    send_keys "$2" Enter
    wait_for_text "<CALLX>"
    send_keys "$3" Enter
    wait_for_text "<ENTER> = Return To Net Roster"
    send_keys Enter
    wait_for_roster_page
}

start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
open_net Y 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN, TX 78701" "R-2 HOUSTON" "C-3 W5ZZZ"
check_in WA9XXX
send_keys Enter
wait_for_text ">>> ROGER THESE CHECK-INS:"
wait_for_text "<New/List/Priority"

# The priority list: title on row 2, the item on row 4, the choice line below.
send_keys P
wait_for_text "PRIORITY TRAFFIC LIST"
choice_line=$(at_columns 1 "<1 -  1 > = HANDLE Message # " 43 "<ENTER> = Return To Net Roster")
eventually assert_rows 1 "" "PRIORITY TRAFFIC LIST" "" " 1 . K5XYZ   P-1 AUSTIN, TX 78701" \
    "" "" "$choice_line" "?"
assert_cursor 8 3
send_keys 1 Enter
wait_for_text "TRAFFIC TO: <CALLX>  ?"
eventually assert_rows 1 "K5XYZ   P-1 AUSTIN, TX 78701" "" "" "" "" "" "" "TRAFFIC TO: <CALLX>  ?"
send_keys W1ABC Enter
wait_for_text "Passed To W1ABC"
eventually assert_row 4 " 1 . K5XYZ   P-1 AUSTIN, TX 78701 Passed To W1ABC $dtg"
send_keys Enter
wait_for_roster_page

# One more priority item for K5XYZ, its callsign run straight into the line.
send_keys A
wait_for_text "ADD Traffic CALLSIGN <CALLX> ?"
send_keys K5XYZ Enter
wait_for_text "Change K5XYZ  <Y/N>"
send_keys Y Enter
wait_for_text "ADD Traffic: <P-/R-/C-> <ENTER>=Done"
send_keys "P-4 DALLAS" Enter
eventually assert_rows 8 "Change K5XYZ  <Y/N>" "? Y" "" \
    "ADD Traffic: <P-/R-/C-> <ENTER>=Done   ? P-4 DALLAS" \
    "ADD Traffic: <P-/R-/C-> <ENTER>=Done   ?"
send_keys Enter
wait_for_roster_page

handle_item P 2 WA9XXX
handle_item R 1 W1ABC
handle_item C 1 WA9XXX

# WA9XXX leaves the net: its status line is replaced on the roster.
send_keys Q
wait_for_text "Closing Station <CALLX> ?"
send_keys WA9XXX Enter
wait_for_text "CLOSE WA9XXX <Y/N>"
send_keys Y
wait_for_roster_page
eventually assert_row 14 "   $closed"

# Entry 3 was really N0QQQ: it takes the member's texts and keeps its status line.
send_keys M
wait_for_text "MISTAKEN CALLSIGN Check-In NUMBER <1 -  3 > ?"
send_keys 3 Enter
wait_for_text "CORRECT WA9XXX  ?  <Y/N>"
send_keys Y Enter
wait_for_text "CORRECT CALLSIGN <CALLX> ?"
eventually assert_rows 6 "MISTAKEN CALLSIGN Check-In NUMBER <1 -  3 > ? 3" "" \
    "CORRECT WA9XXX  ?  <Y/N>" "? Y" "" "CORRECT CALLSIGN <CALLX> ?"
send_keys N0QQQ Enter
wait_for_roster_page
eventually assert_rows 12 \
    "$(at_columns 2 3 5 "N0QQQ  " 15 "CLARA     " 29 "NORTH HAVEN         " 57 "QS 34567      ")" \
    "   " "   $closed"

send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "NET CLOSED" Enter
wait_for_text "Do You Want Hard-Copy Of Net Members <Y/N>"
send_keys Y
wait_for_text "<R>un NCS Program"

w1abc=("W1ABC  " "ALICE     " "SPRINGFIELD         " "QQ 12345      ")
k5xyz=("K5XYZ  " "BERNARD   " "LAKEVIEW            " "QR 23456      ")
n0qqq=("N0QQQ  " "CLARA     " "NORTH HAVEN         " "QS 34567      ")
summary=" P-1 AUSTIN, TX 78701  R-2 HOUSTON   C-3 W5ZZZ   "
added="$summary P-4 DALLAS"
log_entry() {   # number, then the four fields at the zones of the log
    at_columns 2 "$1" 4 "." 6 "$2" 15 "$3" 29 "$4" "$5" "$6"
}
{
    printf '%s\r\n' \
        "$(log_entry 1 "${w1abc[@]:0:3}" 57 "${w1abc[3]}")" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" \
        "$(log_entry 2 "${k5xyz[@]:0:3}" 57 "${k5xyz[3]}")" "$summary" "$in_status" \
        "$(log_entry 3 "WA9XXX " "???" "???" 43 "???")" "   " "$in_status" \
        "* ROGERED" \
        "* PRIORITY TRAFFIC HANDLED" "K5XYZ   P-1 AUSTIN, TX 78701 PASSED TO W1ABC $dtg" \
        "$(at_columns 1 "* ADDED TRAFFIC  " 29 $dtg)" \
        "$(at_columns 1 "${k5xyz[0]}" 15 "${k5xyz[1]}" 29 "${k5xyz[2]}" 57 "${k5xyz[3]}")" \
        "$added" "$in_status" \
        "* PRIORITY TRAFFIC HANDLED" "K5XYZ  P-4 DALLAS PASSED TO WA9XXX $dtg" \
        "* ROUTINE TRAFFIC HANDLED" "K5XYZ   R-2 HOUSTON PASSED TO W1ABC $dtg " \
        "* CONTACT" "K5XYZ   C-3 W5ZZZ  CONTACTED WA9XXX $dtg " \
        "* STATION CLOSING" "$(at_columns 1 "WA9XXX " 15 "???" 29 "???" 43 "???")" "$closed" \
        "* MISTAKEN ENTRY " \
        "$(at_columns 2 3 15 "${n0qqq[0]}" 29 "${n0qqq[1]}" 43 "${n0qqq[2]}" 71 "${n0qqq[3]}")" \
        "   " "$closed" \
        "$(at_columns 1 "* NET CLOSED " 15 $dtg)" \
        "   <NET MEMBERS>" \
        "$(log_entry 1 "${w1abc[@]:0:3}" 57 "${w1abc[3]}")" \
        "$(log_entry 2 "${k5xyz[@]:0:3}" 57 "${k5xyz[3]}")" \
        "$(log_entry 3 "${n0qqq[@]:0:3}" 57 "${n0qqq[3]}")"
} >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"

printed_entry() {   # the check-in's and member list's tab columns 5, 15, 40 and 60
    at_columns 2 "$1" 5 "$2" 15 "$3" 40 "$4" 60 "$5"
}
{
    printf '%s\r\n' \
        "" "NET OPERATIONS LOG - TALLYNET" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" " " \
        "$(printed_entry 1 "${w1abc[@]}")" "    " " " \
        "$(printed_entry 2 "${k5xyz[@]}")" "    $summary" "    $in_status" " " \
        "$(printed_entry 3 "WA9XXX " "???" "???" "???")" "       " "    $in_status" " " \
        "* ROGERED" " " \
        "* PRIORITY TRAFFIC HANDLED" " " \
        "    K5XYZ   P-1 AUSTIN, TX 78701 PASSED TO W1ABC $dtg" " " \
        "" "* ADDED TRAFFIC  $dtg" " " \
        "$(at_columns 6 2 15 "${k5xyz[0]}" 29 "${k5xyz[1]}" 43 "${k5xyz[2]}")" "${k5xyz[3]}" \
        "    $added" "    $in_status" " " \
        "* PRIORITY TRAFFIC HANDLED" " " "    K5XYZ  P-4 DALLAS PASSED TO WA9XXX $dtg" " " \
        "* ROUTINE TRAFFIC HANDLED" " " "    K5XYZ   R-2 HOUSTON PASSED TO W1ABC $dtg " " " \
        "* CONTACT" " " "    K5XYZ   C-3 W5ZZZ  CONTACTED WA9XXX $dtg " " " \
        "* STATION CLOSING" " " "$(at_columns 5 "WA9XXX " 15 "???" 29 "???" 43 "???")" "" \
        "    $closed" " " \
        "* MISTAKEN ENTRY " " " \
        "$(at_columns 6 3 15 "${n0qqq[0]}" 29 "${n0qqq[1]}" 43 "${n0qqq[2]}")" "${n0qqq[3]}" " " \
        "       " "    $closed" " " \
        "* NET CLOSED $dtg" " " \
        "           <NET MEMBERS> " " " \
        "$(printed_entry 1 "${w1abc[@]}")" " " \
        "$(printed_entry 2 "${k5xyz[@]}")" " " \
        "$(printed_entry 3 "${n0qqq[@]}")" " " " " " "
} >"$E2E_TMP/expected.PRN"
assert_file_bytes "$printer" "$E2E_TMP/expected.PRN"

send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"

# The net report over this net's log: both priority items handled, the routine item and
# the contact too, the station closed under the callsign it was corrected to.
"$E2E_BIN" report "$log" >"$E2E_TMP/report" 2>"$E2E_TMP/report.err" ||
    fail "tallynet report failed on the net's log: $(cat "$E2E_TMP/report.err")"
printf '%s\n' "Read from the journal ${log%.LOG}.JNL" "" "Net 1 in $log" \
    "  Net designator:      31ABC" \
    "  Net call:            CALLX/1" \
    "  Opening DTG:         100800Z JAN 88" \
    "  Net control station: W1ABC ALICE 0800Z" \
    "  Check-ins:           3 entries, 3 stations" \
    "  QNI:                 3" \
    "  QTC:                 3" \
    "  Contacts made:       1" \
    "  Priority traffic:    2 listed, 2 handled" \
    "  Routine traffic:     1 listed, 1 handled" \
    "  Contacts:            1 listed, 1 handled" \
    "  Stations closed:     1" \
    "  Comments:            0" \
    "  Closing DTG:         $dtg" >"$E2E_TMP/expected.report"
assert_file_bytes "$E2E_TMP/report" "$E2E_TMP/expected.report"
assert_file_bytes "$E2E_TMP/report.err" ""
"$E2E_BIN" report --csv "$log" >"$E2E_TMP/report.csv" 2>"$E2E_TMP/report.err" ||
    fail "tallynet report --csv failed on the net's log: $(cat "$E2E_TMP/report.err")"
printf '%s\r\n' "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,closed_dtg" \
    "1,1,W1ABC,ALICE,SPRINGFIELD,QQ 12345,100800Z,," \
    "1,2,K5XYZ,BERNARD,LAKEVIEW,QR 23456,$dtg,\"P-1 AUSTIN, TX 78701  R-2 HOUSTON   C-3 W5ZZZ    P-4 DALLAS\"," \
    "1,3,N0QQQ,CLARA,NORTH HAVEN,QS 34567,$dtg,,$dtg" >"$E2E_TMP/expected.csv"
assert_file_bytes "$E2E_TMP/report.csv" "$E2E_TMP/expected.csv"
assert_file_bytes "$E2E_TMP/report.err" ""
