#!/bin/bash
# A whole net with the printer off: set-up, a member checking in with priority and
# routine traffic, a station that is not in the member file, a roger batch, the roster,
# a search, a comment and the closing comment. The screens are checked at their rows and
# the net log file byte for byte; "Q" at the main menu that follows ends with status 0.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed, so the minute stays 37
# for ten real minutes: every event of the net is stamped 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

command_line="    <New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
ready="                 READY FOR NET OPERATIONS"
border="              *******************************************"
inner="              *                                         *"
title="              *        QUILLO NET CONTROL PROGRAM       *"
log="$WORK_DIR/N1210086.LOG"   # month 12, DTG "1008", year 2026

# One 53-byte member record: callsign 7, name 10, location 20, state/ZIP 14, CR LF.
member_record() {
    printf '%-7.7s%-10.10s%-20.20s%-14.14s\r\n' "$@"
}

# K5XYZ fills every field to its full width, W1ABC none of them.
{
    member_record W1ABC ALICE SPRINGFIELD "QQ 12345"
    member_record K5XYZ BERNARDINO "LAKEVIEW HEIGHTS TWP" "QR 23456-7890X"
    member_record N0QQQ CLARA "NORTH HAVEN" "QS 34567"
    printf 'ZZZZEND\032         %-20.20s%-14.14s\r\n' "NORTH HAVEN" "QS 34567"
} >"$WORK_DIR/N31ABC.DAT"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"

# The fields of the three stations as the check-in stores them: a member's at their full
# widths, a stranger's callsign blank-filled to 7 and "???" for the rest.
w1abc=("W1ABC  " "ALICE     " "SPRINGFIELD         " "QQ 12345      ")
k5xyz=("K5XYZ  " "BERNARDINO" "LAKEVIEW HEIGHTS TWP" "QR 23456-7890X")
wa9xxx=("WA9XXX " "???" "???" "???")

# Identity lines as the roster and the roger batch show them: the number at column 2,
# the callsign at 5, the rest at the zones 15, 29 and 57 (43 after a "???" location).
w1abc_row=$(at_columns 2 1 5 "${w1abc[0]}" 15 "${w1abc[1]}" 29 "${w1abc[2]}" 57 "${w1abc[3]}")
k5xyz_row=$(at_columns 2 2 5 "${k5xyz[0]}" 15 "${k5xyz[1]}" 29 "${k5xyz[2]}" 57 "${k5xyz[3]}")
wa9xxx_row=$(at_columns 2 3 5 "${wa9xxx[0]}" 15 "???" 29 "???" 43 "???")
# The summary: " " + the priority line, "  " + the routine line, "   " for the end.
k5xyz_summary=" P-1 AUSTIN, TX 78701  R-2 HOUSTON   "
in_status="   * IN 100837Z "

clock=$(at_columns 70 100837Z)

# The roster prompt waits below the last screen, its clock at row 1, column 70.
assert_roster_prompt() {
    assert_row 1 "$clock"
    assert_row 24 "$command_line"
    assert_row 25 ""
}

wait_for_roster_prompt() {
    wait_for_text "<New/List/Priority"
    eventually assert_row 1 "$clock"
}

start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC

# Set-up ends on the READY screen with the banner; the prompt adds the clock and the
# command line.
wait_for_roster_prompt
eventually assert_rows 1 "$clock" "$ready" "" "$border" "$inner" "$title" "$inner"
assert_rows 9 "$inner" "$border"
for row in $(seq 11 23); do assert_row "$row" ""; done
assert_roster_prompt

# A member with a priority and a routine line; the listing shows the summary as it grows.
send_keys N
wait_for_text "CALLSIGN:  ?"
eventually assert_row 4 "     CALLSIGN:  ?"
send_keys K5XYZ Enter
wait_for_text "LISTING:"
eventually assert_rows 5 "    K5XYZ  :" "" \
    "LISTING: <P->riority   <R->outine   <C->ontacts   <ENTER>=Done/No Traffic" " ?"
send_keys "P-1 AUSTIN, TX 78701" Enter
eventually assert_row 5 "    K5XYZ  :     P-1 AUSTIN, TX 78701"
send_keys "R-2 HOUSTON" Enter
eventually assert_row 5 "    K5XYZ  :     P-1 AUSTIN, TX 78701  R-2 HOUSTON"
send_keys Enter
wait_for_text "* IN 100837Z"
wait_for_roster_prompt
# The check-in screen: the number, a tab to column 5, the zones; the summary after " "
# and a zone advance, so its own leading blank stands in column 15.
eventually assert_rows 2 "$k5xyz_row" "$(at_columns 15 "$k5xyz_summary")" "$in_status" ""
assert_roster_prompt

# A station that is not in the member file, with no traffic.
send_keys N
wait_for_text "CALLSIGN:  ?"
send_keys WA9XXX Enter
wait_for_text "LISTING:"
eventually assert_row 5 "    WA9XXX :"
send_keys Enter
wait_for_text "* IN 100837Z"
wait_for_roster_prompt
eventually assert_rows 2 "$wa9xxx_row" "" "$in_status"
assert_roster_prompt

# Enter with two check-ins pending: the roger batch lists entries 2 and 3, not the NCS.
send_keys Enter
wait_for_text ">>> ROGER THESE CHECK-INS:"
wait_for_roster_prompt
eventually assert_rows 2 ">>> ROGER THESE CHECK-INS:" "" \
    "$k5xyz_row" "   $k5xyz_summary" "   $in_status" "" \
    "$wa9xxx_row" "" "   $in_status" ""
assert_roster_prompt

roster_page=("                     <<  NET MEMBERS  >>" ""
    "$w1abc_row" "" "" ""
    "$k5xyz_row" "   $k5xyz_summary" "   $in_status" ""
    "$wa9xxx_row" "" "   $in_status" "")
send_keys L
wait_for_text "<<  NET MEMBERS  >>"
wait_for_roster_prompt
eventually assert_rows 2 "${roster_page[@]}"
for row in $(seq 16 23); do assert_row "$row" ""; done   # no ">> MORE <<" for three
assert_roster_prompt

# The search shows the station found, then waits at the pause for Enter.
send_keys S
wait_for_text "SEARCH For CALLSIGN <CALLX> ?"
send_keys K5XYZ Enter
wait_for_text "Press <ENTER> To Return To Check-In Routine?"
eventually assert_rows 6 "SEARCH For CALLSIGN <CALLX> ? K5XYZ" "" "Searching For K5XYZ" "" \
    "Member Checked In" \
    "$(at_columns 1 "${k5xyz[0]}" 15 "${k5xyz[1]}" 29 "${k5xyz[2]}" 57 "${k5xyz[3]}")" "" \
    "Press <ENTER> To Return To Check-In Routine?"
send_keys Enter
wait_for_text "<<  NET MEMBERS  >>"
wait_for_roster_prompt
eventually assert_rows 2 "${roster_page[@]}"
assert_roster_prompt

# A comment with a comma is taken whole; the status line records it.
send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys K5XYZ Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
eventually assert_rows 6 "Station With Comments <CALLX> ? K5XYZ" "" \
    "Comments: <ENTER>=Done (MAX=255 Chars)" " ?"
send_keys "RELAY TO DALLAS, TX" Enter
wait_for_text "<<  NET MEMBERS  >>"
wait_for_roster_prompt
roster_page[8]="   $in_status* Comments 100837Z"
eventually assert_rows 2 "${roster_page[@]}"
assert_roster_prompt

# The closing comment on the net control station ends the net: no hard-copy question
# with the printer off, and the main menu follows.
send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "NET CLOSED" Enter
wait_for_text "<R>un NCS Program"
eventually assert_rows 1 "" "$border" "$inner" "$title"
assert_row 10 "              <F>ile Maintenance          <R>un NCS Program"
assert_row 12 "              <P>rint LOG File            <Q>uit To MSDOS"
[[ "$(screen_text)" != *"Hard-Copy"* ]] || fail "the hard-copy question came with the printer off"

# The log: the NCS check-in (no summary line, an empty status line), the header, the
# check-ins, the roger marker, the comment record, the close record (the DTG at zone 15)
# and the member list. Fields at the zones 1, 15, 29, 43 and 57; CR LF line ends.
log_entry() {   # number, then the four fields
    local number=$1
    shift
    if [ "$4" = "???" ]; then
        at_columns 2 "$number" 4 "." 6 "$1" 15 "$2" 29 "$3" 43 "$4"
    else
        at_columns 2 "$number" 4 "." 6 "$1" 15 "$2" 29 "$3" 57 "$4"
    fi
}
{
    printf '%s\r\n' \
        "$(log_entry 1 "${w1abc[@]}")" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" \
        "$(log_entry 2 "${k5xyz[@]}")" "$k5xyz_summary" "$in_status" \
        "$(log_entry 3 "${wa9xxx[@]}")" "   " "$in_status" \
        "* ROGERED" \
        "$(at_columns 1 "${k5xyz[0]}" 15 " Comments " 29 100837Z)" \
        "RELAY TO DALLAS, TX" \
        "$(at_columns 1 "* NET CLOSED " 15 100837Z)" \
        "   <NET MEMBERS>" \
        "$(log_entry 1 "${w1abc[@]}")" \
        "$(log_entry 2 "${k5xyz[@]}")" \
        "$(log_entry 3 "${wa9xxx[@]}")"
} >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"
logs=$(cd "$WORK_DIR" && echo *.LOG)
[ "$logs" = N1210086.LOG ] || fail "the net log files are \"$logs\", expected N1210086.LOG"
[ ! -e "$WORK_DIR/TALLYNET.PRN" ] || fail "the printer off, yet TALLYNET.PRN was written"

send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"

# The net report over the log this net wrote: its numbers, and one CSV row per check-in.
report=$("$E2E_BIN" report "$log") || fail "tallynet report failed on the net's log"
expected_report=$(printf '%s\n' "Read from the journal ${log%.LOG}.JNL" "" "Net 1 in $log" \
    "  Net designator:      31ABC" \
    "  Net call:            CALLX/1" \
    "  Opening DTG:         100800Z JAN 88" \
    "  Net control station: W1ABC ALICE 0800Z" \
    "  Check-ins:           3 entries, 3 stations" \
    "  QNI:                 3" \
    "  QTC:                 0" \
    "  Contacts made:       0" \
    "  Priority traffic:    1 listed, 0 handled" \
    "  Routine traffic:     1 listed, 0 handled" \
    "  Contacts:            0 listed, 0 handled" \
    "  Stations closed:     0" \
    "  Comments:            1" \
    "  Closing DTG:         100837Z")
[ "$report" = "$expected_report" ] || fail "the report reads: $report"
"$E2E_BIN" report --csv "$log" >"$E2E_TMP/report.csv" || fail "tallynet report --csv failed"
printf '%s\r\n' "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,closed_dtg" \
    "1,1,W1ABC,ALICE,SPRINGFIELD,QQ 12345,100800Z,," \
    "1,2,K5XYZ,BERNARDINO,LAKEVIEW HEIGHTS TWP,QR 23456-7890X,100837Z,\"P-1 AUSTIN, TX 78701  R-2 HOUSTON\"," \
    "1,3,WA9XXX,???,???,???,100837Z,," >"$E2E_TMP/expected.csv"
assert_file_bytes "$E2E_TMP/report.csv" "$E2E_TMP/expected.csv"
