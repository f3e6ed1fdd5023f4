#!/bin/bash
# A net whose member file does not exist: set-up stops with the end-of-file message and
# a non-zero status, leaves the member file behind empty and opens no net log file.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys R
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "Net Designator <31ABC> ?"
send_keys 99XYZ Enter
wait_for_exit
[ "$EXIT_CODE" != 0 ] || fail "the program ended with status 0 on a missing member file"
grep -qxF ">>> END-OF-FILE NOT DETECTED, CHECK FILE <<<" <<<"$(screen_text)" ||
    fail "the end-of-file message is not on a line of its own"
assert_file_bytes "$WORK_DIR/N99XYZ.DAT" ""
logs=$(cd "$WORK_DIR" && echo *.LOG)
[ "$logs" = "*.LOG" ] || fail "a net log file was opened: $logs"
