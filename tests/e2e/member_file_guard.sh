#!/bin/bash
# Member files under file maintenance in the real terminal: while one copy edits N31ABC.DAT,
# a second copy's edit of it is refused as in use, and its own edit goes through once the
# first has written the file; a write-protected file runs a net, is listed, and is refused
# by name for an edit, staying as it was; a file named with a letter that is not ASCII on
# the host is listed in the PC character set.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
members="$WORK_DIR/N31ABC.DAT"
first_socket=$E2E_SOCKET first_exit=$E2E_EXIT_FILE
as_second_copy() { E2E_SOCKET="$first_socket-second" E2E_EXIT_FILE="$E2E_TMP/exit_code_second"; }
as_first_copy() { E2E_SOCKET=$first_socket E2E_EXIT_FILE=$first_exit; }
trap 'as_second_copy; tmux -L "$E2E_SOCKET" kill-server 2>/dev/null; as_first_copy; e2e_cleanup' EXIT

# From the main menu: the maintenance menu's E on N31ABC.DAT.
edit_31abc() {
    send_keys F
    wait_for_text "Selection:"
    send_keys E
    wait_for_text "Net Designator <31ABC> ?"
    send_keys 31ABC Enter
}

start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
edit_31abc
wait_for_text "Member Callsign To Edit:"
cp "$members" "$E2E_TMP/before.DAT"

as_second_copy
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
edit_31abc
wait_for_text "Press <ENTER> To Continue"
assert_row 9 "N31ABC.DAT: in use by another copy of the program"
assert_file_bytes "$members" "$E2E_TMP/before.DAT"

# The first copy renames K5XYZ and writes the file; then the second copy may edit it.
as_first_copy
send_keys K5XYZ Enter
wait_for_text "Which Item To Replace ?"
send_keys N
wait_for_text "NEW Name: ?"
send_keys BARNEY Enter Enter
wait_for_text "Member Callsign To Edit:"
send_keys Enter
wait_for_text "Selection:"
grep -q "K5XYZ  BARNEY" "$members" || fail "the first copy's edit was not written"

as_second_copy
send_keys Enter
wait_for_text "Selection:"
send_keys E
wait_for_text "Net Designator <31ABC> ?"
send_keys 31ABC Enter
wait_for_text "Member Callsign To Edit:"
send_keys N0QQQ Enter
wait_for_text "Which Item To Replace ?"
send_keys L
wait_for_text "NEW Location: ?"
send_keys "FAR AWAY" Enter Enter
wait_for_text "Member Callsign To Edit:"
send_keys Enter
wait_for_text "Selection:"
grep -q "K5XYZ  BARNEY" "$members" || fail "the second copy's edit lost the first one's"
grep -q "N0QQQ  [A-Z ]*FAR AWAY" "$members" || fail "the second copy's edit was not written"
send_keys M
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys Q
wait_for_exit
as_first_copy
send_keys M
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys Q
wait_for_exit

# A write-protected member file: a net runs on it, an edit is refused by name.
chmod 444 "$members"
cp "$members" "$E2E_TMP/before.DAT"
printf 'x' >"$WORK_DIR/N$(printf '\xc3\x84')B.DAT"   # NÄB.DAT, as another program names it
tmux -L "$E2E_SOCKET" kill-server
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
kill -TERM "$(program_pid)"
wait_for_exit
tmux -L "$E2E_SOCKET" kill-server
rm "$WORK_DIR"/*.LOG
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys F
wait_for_text "Selection:"
send_keys E
wait_for_text "Net Designator <31ABC> ?"
assert_row 2 "N31ABC  .DAT      N$(printf '\xc3\x84')B     .DAT"
send_keys 31ABC Enter
wait_for_text "Press <ENTER> To Continue"
assert_row 9 "N31ABC.DAT: read-only"
send_keys Enter
wait_for_text "Selection:"
assert_file_bytes "$members" "$E2E_TMP/before.DAT"
[ "$(stat -c %a "$members")" = 444 ] || fail "the member file's mode changed"
send_keys M
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the program ended with status $EXIT_CODE"
