#!/bin/bash
# The check-in aids in the real terminal (--check-in-aids): while a callsign is typed, row 6
# from column 6 shows the members that contain it, the station's roster entry once it is
# checked in (and closed), and the members a misheard call was probably meant to be; the
# listing of a station not in the member file names them on row 10. Every key typed or
# deleted updates the row. The net log holds what was typed, byte for byte.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed: every event is at 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"
dtg=100837Z
prompt="     CALLSIGN:  ? "

# Row 6 must read the aid from column 6, or be blank.
assert_aid() {
    eventually assert_row 6 "${1:+     $1}"
}

start_program --check-in-aids
wait_for_text "QUILLO NET CONTROL PROGRAM"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN"

send_keys N
wait_for_text "CALLSIGN:  ?"
assert_aid ""
send_keys K
assert_aid ""                                  # one character: a command key
send_keys 5
assert_aid "MEMBERS: K5XYZ"
send_keys XYZ
assert_aid "ALREADY IN AS #2 AT $dtg"
eventually assert_row 4 "${prompt}K5XYZ"
assert_cursor 4 24
send_keys BSpace
assert_aid "MEMBERS: K5XYZ"
send_keys Escape
assert_aid ""
send_keys QR
assert_aid "MEMBERS: KB2QRS"                  # a match in the middle
send_keys Escape W1ABC
assert_aid "ALREADY IN AS #1 AT 100800Z"       # the net control station, in at set-up
send_keys Escape M0QQQ
assert_aid "CLOSE: N0QQQ"                      # M heard for N
send_keys BSpace BSpace BSpace BSpace BSpace W9ZQ
assert_aid "CLOSE: W9ZZ"
send_keys BSpace BSpace BSpace BSpace M0QQQ Enter
wait_for_text "LISTING:"
eventually assert_rows 5 "    M0QQQ  :    " "" \
    "LISTING: <P->riority   <R->outine   <C->ontacts   <ENTER>=Done/No Traffic" " ?" "" \
    "     NOT IN MEMBER FILE - CLOSE: N0QQQ"
send_keys Enter
wait_for_text "* IN "
wait_for_text "<New/List/Priority"

# K5XYZ leaves the net; typed again, its entry is shown closed.
send_keys Q
wait_for_text "Closing Station <CALLX> ?"
send_keys K5XYZ Enter
wait_for_text "CLOSE K5XYZ <Y/N>"
send_keys Y
wait_for_text "<<  NET MEMBERS  >>"
wait_for_text "<New/List/Priority"
send_keys N
wait_for_text "CALLSIGN:  ?"
send_keys K5XYZ
assert_aid "ALREADY IN AS #2 AT $dtg (CLOSED)"
send_keys Escape
assert_aid ""
send_keys Enter
wait_for_text "<<  NET MEMBERS  >>"
wait_for_text "<New/List/Priority"

send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "NET CLOSED" Enter
wait_for_text "<R>un NCS Program"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"

# The misheard station is logged as typed, not as the member the aid offered.
w1abc=("W1ABC  " "ALICE     " "SPRINGFIELD         " "QQ 12345      ")
k5xyz=("K5XYZ  " "BERNARD   " "LAKEVIEW            " "QR 23456      ")
log_entry() {
    at_columns 2 "$1" 4 "." 6 "$2" 15 "$3" 29 "$4" "$5" "$6"
}
closed="* CLOSED STATION $dtg "
{
    printf '%s\r\n' \
        "$(log_entry 1 "${w1abc[@]:0:3}" 57 "${w1abc[3]}")" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" \
        "$(log_entry 2 "${k5xyz[@]:0:3}" 57 "${k5xyz[3]}")" " P-1 AUSTIN   " "   * IN $dtg " \
        "$(log_entry 3 "M0QQQ  " "???" "???" 43 "???")" "   " "   * IN $dtg " \
        "* STATION CLOSING" "$(at_columns 1 "${k5xyz[0]}" 15 "${k5xyz[1]}" 29 "${k5xyz[2]}" 57 "${k5xyz[3]}")" \
        "$closed" \
        "$(at_columns 1 "* NET CLOSED " 15 $dtg)" \
        "   <NET MEMBERS>" \
        "$(log_entry 1 "${w1abc[@]:0:3}" 57 "${w1abc[3]}")" \
        "$(log_entry 2 "${k5xyz[@]:0:3}" 57 "${k5xyz[3]}")" \
        "$(log_entry 3 "M0QQQ  " "???" "???" 43 "???")"
} >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"
