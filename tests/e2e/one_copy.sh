#!/bin/bash
# One net at a time in a directory: a second copy asked to run a net while another running
# copy holds its log ends at once, before the printer question, with the report that the log
# is in use, and writes nothing to it; once the first copy has been killed, the lock is gone
# with it.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"
first_socket=$E2E_SOCKET first_exit=$E2E_EXIT_FILE

# Makes the second copy's tmux server and exit file the ones the helpers use.
as_second_copy() {
    E2E_SOCKET="$first_socket-second" E2E_EXIT_FILE="$E2E_TMP/exit_code_second"
}
as_first_copy() {
    E2E_SOCKET=$first_socket E2E_EXIT_FILE=$first_exit
}
trap 'as_second_copy; tmux -L "$E2E_SOCKET" kill-server 2>/dev/null; as_first_copy; e2e_cleanup' EXIT

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN"
cp "$log" "$E2E_TMP/first.LOG"

as_second_copy
start_program
reach_main_menu
send_keys R
wait_for_exit 5
[ "$EXIT_CODE" != 0 ] || fail "the second copy ended with status 0"
last=$(grep -v '^ *$' <<<"$(screen_text)" | tail -n 1)
[ "$last" = "N1210086.LOG: in use by another copy of the program" ] ||
    fail "the second copy ends with \"$last\""
[[ "$(screen_text)" != *"Page Printer On-Line"* ]] || fail "the second copy asked for the printer"
assert_file_bytes "$log" "$E2E_TMP/first.LOG"

# The first copy goes on, is killed, and its lock goes with it.
as_first_copy
check_in N0QQQ
cp "$log" "$E2E_TMP/first.LOG"
kill -KILL "$(program_pid)"
wait_for_exit

as_second_copy
tmux -L "$E2E_SOCKET" kill-server
start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
{ cat "$E2E_TMP/first.LOG"; head -n 6 "$E2E_TMP/first.LOG"; } >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"
kill -TERM "$(program_pid)"
wait_for_exit
