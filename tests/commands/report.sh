#!/bin/bash
# report as a whole program over a net log laid out as the program writes it: the text
# report, the CSV, a log that is cut short, a line it cannot read, LF line ends, a Ctrl-Z at
# the end, "--", a reader that goes away, and wrong calls.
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
expect_stdout '%s\n' "Read from the log N1210086.LOG (no journal)" "" "Net 1 in N1210086.LOG" \
    "  Net designator:      31ABC" \
    "  Net call:            CALLX/1" \
    "  Opening DTG:         100800Z JAN 88" \
    "  Net control station: W1ABC ALICE 0800Z" \
    "  Check-ins:           2 entries, 2 stations" \
    "  QNI:                 2" \
    "  QTC:                 1" \
    "  Contacts made:       0" \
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

# A line that fits no record: named, nothing printed, status 1. (The nets before such a
# line would have been reported: the report is written as the log is read.)
{ head -n 9 "$WORK_DIR/N1210086.LOG"; printf 'SOMETHING ELSE\r\n'; } >"$WORK_DIR/BAD.LOG"
run_tool report BAD.LOG
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: BAD.LOG line 10: not a record of a net log\n'

# A log with LF line ends, as an editor on another system may leave it: the fault named.
tr -d '\r' <"$WORK_DIR/N1210086.LOG" >"$WORK_DIR/LF.LOG"
run_tool report LF.LOG
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: LF.LOG line 1: the line ends in LF alone, not in CR LF as a net log'"'"'s lines do\n'

# Ctrl-Z ends a log as showing the log reads it; what stands behind it is not read. "--"
# ends the options, so a log named like one is still read.
{ cat "$WORK_DIR/N1210086.LOG"; printf '\032SOMETHING ELSE\r\n'; } >"$WORK_DIR/--csv"
cp "$WORK_DIR/N1210086.LOG" "$TOOL_TMP/whole.LOG"
run_tool report N1210086.LOG
cp "$TOOL_TMP/stdout" "$TOOL_TMP/whole.txt"
run_tool report -- --csv
expect_status 0
expect_stderr ''
sed 's/N1210086.LOG/--csv/' "$TOOL_TMP/whole.txt" >"$TOOL_TMP/expected.txt"
cmp -s "$TOOL_TMP/stdout" "$TOOL_TMP/expected.txt" || fail "the log ended by Ctrl-Z reads otherwise"

# A reader that goes away ends the report as it ends cat: by SIGPIPE, with nothing said.
# More than a pipe holds, so that the report is still writing when head has gone.
head -n 6 "$WORK_DIR/N1210086.LOG" >"$TOOL_TMP/net"
for _ in $(seq 1 12); do
    cat "$TOOL_TMP/net" "$TOOL_TMP/net" >"$TOOL_TMP/twice" && mv "$TOOL_TMP/twice" "$TOOL_TMP/net"
done
mv "$TOOL_TMP/net" "$WORK_DIR/MANY.LOG"  # 4096 nets
for format in "" --csv; do
    statuses=$(cd "$WORK_DIR" && { "$TOOL_BIN" report $format MANY.LOG 2>"$TOOL_TMP/stderr" |
        head -1 >"$TOOL_TMP/stdout"; echo "${PIPESTATUS[@]}"; })
    [ "$statuses" = "141 0" ] || fail "report $format | head -1 ended with statuses $statuses"
    expect_stderr ''
done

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
