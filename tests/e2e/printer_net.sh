#!/bin/bash
# A short net with the printer on-line: the title and header first on paper, check-in
# lines at the tab columns 5, 15, 40 and 60, the roger marker, a comment record, the
# close record and, on "Y" to the hard-copy question, the member list. The printer bytes
# are checked exactly, for a file that already holds output (it is appended to) and for
# a pipe to a command.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed, so every event of the
# net is stamped 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"

# Sends the comment for a station on the roster; returns once the comment is typed.
comment_on() {
    send_keys I
    wait_for_text "Station With Comments <CALLX> ?"
    send_keys "$1" Enter
    wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
    send_keys "$2" Enter
}

# The net, from the main menu back to it: K5XYZ with priority traffic, WA9XXX (not in
# the member file) with none, a roger batch, a comment, and the closing answered "Y".
run_net() {
    start_program "$@"
    wait_for_text "QUILLO NET CONTROL PROGRAM"
    send_keys R
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys Y
    wait_for_text "Set Printer To TOP-OF-FORM"
    eventually assert_rows 14 \
        "     Page Printer On-Line <Y/N>    Set Printer To TOP-OF-FORM" "" \
        "     Net Designator <31ABC> ?"
    send_keys 31ABC Enter CALLX/1 Enter "100800Z JAN 88" Enter W1ABC Enter
    wait_for_text "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
    check_in K5XYZ "P-1 AUSTIN, TX 78701"
    check_in WA9XXX
    send_keys Enter
    wait_for_text ">>> ROGER THESE CHECK-INS:"
    wait_for_text "<New/List/Priority"
    # A member who has not checked in gets no comment: nothing is printed for it.
    send_keys I
    wait_for_text "Station With Comments <CALLX> ?"
    send_keys KB2QRS Enter
    wait_for_text "**  Member Has NOT Checked In  **"
    send_keys Enter
    wait_for_text "<<  NET MEMBERS  >>"
    comment_on K5XYZ "RELAY TO DALLAS, TX"
    wait_for_text "<<  NET MEMBERS  >>"
    comment_on W1ABC "NET CLOSED"
    wait_for_text "Do You Want Hard-Copy Of Net Members <Y/N>"
    eventually assert_rows 9 " ? NET CLOSED" "* NET CLOSED 100837Z" "" \
        "Do You Want Hard-Copy Of Net Members <Y/N>"
    assert_cursor 12 44
    send_keys Y
    wait_for_text "<R>un NCS Program"
}

# A printed identity line: the number, then tabs to the columns 5, 15, 40 and 60.
printed_entry() {
    at_columns 2 "$1" 5 "$2" 15 "$3" 40 "$4" 60 "$5"
}
w1abc=$(printed_entry 1 "W1ABC  " "ALICE     " "SPRINGFIELD         " "QQ 12345      ")
k5xyz=$(printed_entry 2 "K5XYZ  " "BERNARD   " "LAKEVIEW            " "QR 23456      ")
wa9xxx=$(printed_entry 3 "WA9XXX " "???" "???" "???")
{
    printf '%s\r\n' \
        "" "NET OPERATIONS LOG - TALLYNET" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" " " \
        "$w1abc" "    " " " \
        "$k5xyz" "     P-1 AUSTIN, TX 78701   " "       * IN 100837Z " " " \
        "$wa9xxx" "       " "       * IN 100837Z " " " \
        "* ROGERED" " " \
        "* K5XYZ   COMMENTS 100837Z" " " "    RELAY TO DALLAS, TX" " " \
        "* NET CLOSED 100837Z" " " \
        "           <NET MEMBERS> " " " \
        "$w1abc" " " "$k5xyz" " " "$wa9xxx" " " " " " "
} >"$E2E_TMP/expected.PRN"

# A file destination is appended to: what it held stays in front.
printf 'EARLIER OUTPUT\r\n' >"$E2E_TMP/PRN.OUT"
run_net --printer "$E2E_TMP/PRN.OUT"
{ printf 'EARLIER OUTPUT\r\n'; cat "$E2E_TMP/expected.PRN"; } >"$E2E_TMP/expected.OUT"
assert_file_bytes "$E2E_TMP/PRN.OUT" "$E2E_TMP/expected.OUT"
[ ! -e "$WORK_DIR/TALLYNET.PRN" ] || fail "with --printer given, TALLYNET.PRN was written"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"

# The same net through a pipe: the command has had all of it once the net is closed.
tmux -L "$E2E_SOCKET" kill-server
run_net --printer "|cat >> '$E2E_TMP/PIPE.OUT'"
assert_file_bytes "$E2E_TMP/PIPE.OUT" "$E2E_TMP/expected.PRN"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"
