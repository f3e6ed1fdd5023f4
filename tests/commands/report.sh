#!/bin/bash
# report as a whole program over a net log laid out as the program writes it: the text
# report, the CSV, a log that is cut short, a line it cannot read, and wrong calls.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# The fields of the stations at the print zones of the log: a member's at full width.
w1abc=("W1ABC  " "ALICE     " "SPRINGFIELD         " "QQ 12345      ")
k5xyz=("K5XYZ  " "BERNARD   " "LAKEVIEW            " "QR 23456      ")
identity() {   # the column of the callsign, then the four fields
    local column=$1
    shift
    if [ "$2" = "???" ]; then
        at_columns "$column" "$1" 15 "$2" 29 "$3" 43 "$4"
    else
        at_columns "$column" "$1" 15 "$2" 29 "$3" 57 "$4"
    fi
}
checked_in() {   # number, then the four fields
    local number=$1
    shift
    identity 1 "$(printf ' %d . %s' "$number" "$1")" "${@:2}"
}
{
    printf '%s\r\n' \
        "$(checked_in 1 "${w1abc[@]}")" "" \
        "NET DESIGNATOR - 31ABC" "NET CALL - CALLX/1" "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" \
        "$(checked_in 2 "WA9XXX " "???" "???" "???")" " P-1 AUSTIN  R-2 HOUSTON   " \
        "   * IN 100837Z " \
        "* ROGERED" \
        "* PRIORITY TRAFFIC HANDLED" "WA9XXX  P-1 AUSTIN PASSED TO W1ABC 100840Z" \
        "* MISTAKEN ENTRY " \
        "$(at_columns 1 " 2 " 15 "${k5xyz[0]}" 29 "${k5xyz[1]}" 43 "${k5xyz[2]}" 71 "${k5xyz[3]}")" \
        " P-1 AUSTIN  R-2 HOUSTON   " "   * IN 100837Z " \
        "$(at_columns 1 "* ADDED TRAFFIC  " 29 100841Z)" "$(identity 1 "${k5xyz[@]}")" \
        " P-1 AUSTIN  R-2 HOUSTON    C-4 W5ABC" "   * IN 100837Z " \
        "$(at_columns 1 "K5XYZ  " 15 " Comments " 29 100842Z)" "LEAVING SOON" \
        "* STATION CLOSING" "$(identity 1 "${k5xyz[@]}")" "* CLOSED STATION 100843Z " \
        "$(at_columns 1 "* NET CLOSED " 15 100845Z)" "   <NET MEMBERS>" \
        "$(checked_in 1 "${w1abc[@]}")" "$(checked_in 2 "${k5xyz[@]}")"
} >"$WORK_DIR/N1210086.LOG"

run_tool report N1210086.LOG
expect_status 0
expect_stderr ''
expect_stdout '%s\n' "Net 1 of 1 in N1210086.LOG" \
    "  Net designator:      31ABC" \
    "  Net call:            CALLX/1" \
    "  Opening DTG:         100800Z JAN 88" \
    "  Net control station: W1ABC" \
    "  Check-ins (QNI):     2" \
    "  Priority traffic:    1 listed, 1 handled" \
    "  Routine traffic:     1 listed, 0 handled" \
    "  Contacts:            1 listed, 0 handled" \
    "  Stations closed:     1" \
    "  Comments:            1" \
    "  Closing DTG:         100845Z"

run_tool report --csv N1210086.LOG
expect_status 0
expect_stderr ''
expect_stdout '%s\r\n' "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,closed_dtg" \
    "1,1,W1ABC,ALICE,SPRINGFIELD,QQ 12345,100800Z,," \
    "1,2,K5XYZ,BERNARD,LAKEVIEW,QR 23456,100837Z,P-1 AUSTIN  R-2 HOUSTON    C-4 W5ABC,100843Z"

# Cut short after the second check-in, as a killed program leaves it.
head -n 9 "$WORK_DIR/N1210086.LOG" >"$WORK_DIR/KILLED.LOG"
run_tool report KILLED.LOG
expect_status 0
grep -qx "  Closing DTG:         not closed" "$TOOL_TMP/stdout" || fail "the cut log is not \"not closed\""

# A line that fits no record: named, nothing printed, status 1.
{ head -n 9 "$WORK_DIR/N1210086.LOG"; printf 'SOMETHING ELSE\r\n'; } >"$WORK_DIR/BAD.LOG"
run_tool report BAD.LOG
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: BAD.LOG line 10: not a record of a net log\n'

run_tool report NONE.LOG
expect_status 1
expect_stderr 'tallynet: NONE.LOG: file not found\n'
for mistake in "report|report: wrong number of arguments" \
    "report --html N1210086.LOG|report: unknown option --html" \
    "report A.LOG B.LOG|report: wrong number of arguments"; do
    IFS='|' read -r call fault <<<"$mistake"
    # shellcheck disable=SC2086 # the call is split into its words on purpose
    run_tool $call
    expect_status 2
    expect_usage_error "$fault"
done
echo "ok"
