#!/bin/bash
# --caps-lock and TALLYNET_CAPS_LOCK=1: lower-case letters typed at the menu, the set-up
# prompts and the roster prompt arrive as upper case; without either they stay as typed.
# --printer-utf8: the printer gets the PC characters of a member's name as UTF-8, with
# CR LF line ends still.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed: every event is 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# W1ABC's name holds an E acute, byte 0x90 of the PC character set.
{
    printf '%-7.7s%-10.10s%-20.20s%-14.14s\r\n' W1ABC $'JOS\x90' SPRINGFIELD "QQ 12345"
    printf '%-7.7s%-10.10s%-20.20s%-14.14s\r\n' K5XYZ BERNARD LAKEVIEW "QR 23456"
    printf 'ZZZZEND\032         %-20.20s%-14.14s\r\n' LAKEVIEW "QR 23456"
} >"$WORK_DIR/N31ABC.DAT"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"

# Without Caps Lock a lower-case "r" is not the run key: the menu is drawn again.
start_program
reach_main_menu
send_keys r
sleep 0.5
[[ "$(screen_text)" != *"PROGRAM INITIALIZATION"* ]] || fail "\"r\" started a net without --caps-lock"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended with status $EXIT_CODE"

# With it, a net typed all in lower case opens and checks a station in.
tmux -L "$E2E_SOCKET" kill-server
start_program --caps-lock --printer-utf8 --printer OUT.PRN
reach_main_menu
send_keys r
wait_for_text "Page Printer On-Line <Y/N>"
send_keys y
wait_for_text "Set Printer To TOP-OF-FORM"
send_keys 31abc Enter callx/1 Enter "100800z jan 88" Enter w1abc Enter
wait_for_text "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
send_keys n
wait_for_text "CALLSIGN:  ?"
send_keys k5xyz Enter
wait_for_text "LISTING:"
send_keys "p-1 austin" Enter
wait_for_text "K5XYZ  :     P-1 AUSTIN"
send_keys Enter
wait_for_text "* IN 100837Z"
wait_for_text "<New/List/Priority"
kill -TERM "$(program_pid)"
wait_for_exit

log_entry() {   # number, then the four fields at the zones of the log
    at_columns 2 "$1" 4 "." 6 "$2" 15 "$3" 29 "$4" 57 "$5"
}
{
    # Entry 1's name holds the PC byte, written as it is: the log is not converted.
    printf ' 1 . W1ABC    JOS\x90          %-20s        %-14s\r\n' SPRINGFIELD "QQ 12345"
    printf '%s\r\n' "" "NET DESIGNATOR - 31ABC" "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" "NET CONTROL STATION - W1ABC" \
        "$(log_entry 2 "K5XYZ  " "BERNARD   " "LAKEVIEW            " "QR 23456      ")" \
        " P-1 AUSTIN   " "   * IN 100837Z "
} >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"

# The printer: the same lines in UTF-8, the name's E acute as the two bytes C3 89.
{
    printf '%s\r\n' "" "NET OPERATIONS LOG - TALLYNET" "" "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" "NET OPEN DTG - 100800Z JAN 88" "NET CONTROL STATION - W1ABC" " "
    printf ' 1  W1ABC     JOS\xc3\x89%21s%-20s%-14s\r\n' "" SPRINGFIELD "QQ 12345"
    printf '%s\r\n' "    " " " \
        "$(at_columns 2 2 5 "K5XYZ  " 15 "BERNARD   " 40 "LAKEVIEW            " 60 "QR 23456      ")" \
        "     P-1 AUSTIN   " "       * IN 100837Z " " "
} >"$E2E_TMP/expected.PRN"
assert_file_bytes "$WORK_DIR/OUT.PRN" "$E2E_TMP/expected.PRN"

# TALLYNET_CAPS_LOCK=1 means the same as the option.
tmux -L "$E2E_SOCKET" kill-server
export TALLYNET_CAPS_LOCK=1
start_program
reach_main_menu
send_keys r
wait_for_text "PROGRAM INITIALIZATION"
kill -TERM "$(program_pid)"
wait_for_exit
