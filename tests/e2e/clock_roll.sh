#!/bin/bash
# The running DTG follows the hour. The clock starts at 14:59:50 and runs on: a net opened
# with the DTG 221459Z checks K5XYZ in before 15:00, the clock at the top right then turns
# to 221500Z by itself, and WA9XXX, checked in after it, is stamped 221500Z, as is the
# closing. The net log file is checked byte for byte.
E2E_FAKETIME="@2026-12-22 14:59:50"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1222146.LOG"   # month 12, DTG "2214", year 2026

start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
open_net N 31ABC CALLX/1 "221459Z DEC 26" W1ABC
eventually assert_row 1 "$(at_columns 70 221459Z)"
check_in K5XYZ "P-1 AUSTIN"
eventually assert_row 4 "   * IN 221459Z"

# At 15:00 the prompt's clock moves on to the next hour without a key being pressed.
wait_for_text 221500Z 45
assert_row 1 "$(at_columns 70 221500Z)"
assert_row 4 "   * IN 221459Z"
check_in WA9XXX
eventually assert_row 4 "   * IN 221500Z"

send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "NET CLOSED" Enter
wait_for_text "<R>un NCS Program"

log_entry() {   # number, then the four fields at the zones of the log
    at_columns 2 "$1" 4 "." 6 "$2" 15 "$3" 29 "$4" "$5" "$6"
}
{
    printf '%s\r\n' \
        "$(log_entry 1 "W1ABC  " "ALICE     " "SPRINGFIELD         " 57 "QQ 12345      ")" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 221459Z DEC 26" \
        "NET CONTROL STATION - W1ABC" \
        "$(log_entry 2 "K5XYZ  " "BERNARD   " "LAKEVIEW            " 57 "QR 23456      ")" \
        " P-1 AUSTIN   " "   * IN 221459Z " \
        "$(log_entry 3 "WA9XXX " "???" "???" 43 "???")" "   " "   * IN 221500Z " \
        "$(at_columns 1 "* NET CLOSED " 15 221500Z)" \
        "   <NET MEMBERS>" \
        "$(log_entry 1 "W1ABC  " "ALICE     " "SPRINGFIELD         " 57 "QQ 12345      ")" \
        "$(log_entry 2 "K5XYZ  " "BERNARD   " "LAKEVIEW            " 57 "QR 23456      ")" \
        "$(log_entry 3 "WA9XXX " "???" "???" 43 "???")"
} >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"

send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"
