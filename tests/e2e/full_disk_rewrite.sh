#!/bin/bash
# A disk that fills up while file maintenance rewrites the member file, on a small tmpfs
# mounted for the test (root only, where mounting is allowed; skipped with a message
# otherwise): an edit, an addition and a deletion each end with the fault named and the
# member file as it was, byte for byte, its copy gone; once there is room again, the same
# edit rewrites the file.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

mount_small_disk "the full-disk rewrite"
members="$WORK_DIR/N31ABC.DAT"
cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$members"
cp "$members" "$E2E_TMP/old.DAT"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"

fill_disk() {
    head -c $(($(stat -f -c '%a * %S' "$WORK_DIR"))) /dev/zero >"$WORK_DIR/FILLER.BIN" 2>/dev/null || true
    [ "$(stat -f -c '%a' "$WORK_DIR")" = 0 ] || fail "the disk could not be filled"
}

# Each operation up to the key that ends it and rewrites the file.
edit_k5xyz() {   # the new name
    send_keys E
    wait_for_text "Net Designator <31ABC> ?"
    send_keys 31ABC Enter
    wait_for_text "Member Callsign To Edit:"
    send_keys K5XYZ Enter
    wait_for_text "Which Item To Replace ?"
    send_keys N
    wait_for_text "NEW Name: ?"
    send_keys "$1" Enter
    wait_for_text "$1"
    send_keys Enter
    wait_for_text "Member Callsign To Edit:"
}
add_w9new() {
    send_keys A
    wait_for_text "Net Designator <31ABC> ?"
    send_keys 31ABC Enter
    local item
    for item in "Callsign:|W9NEW" "Name: ?|DAVE" "Location: ?|RIVERSIDE" "State/ZIP ?|QT 45678"; do
        wait_for_text "${item%%|*}"
        send_keys "${item#*|}" Enter
    done
    wait_for_text "Input Information On Member To Be ADDed:"
    eventually assert_row 3 "Callsign:     <ENTER> = Done ?"
}
delete_n0qqq() {
    send_keys D
    wait_for_text "Net Designator <31ABC> ?"
    send_keys 31ABC Enter
    wait_for_text "Member Callsign To DELETE:"
    send_keys N0QQQ Enter
    wait_for_text "Is This The Member To DELETE ?  <Y/N>"
    send_keys Y
    wait_for_text "Member Callsign To DELETE:"
}

for operation in "edit_k5xyz FULL" add_w9new delete_n0qqq; do
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    start_program
    wait_for_text "QUILLO NET CONTROL PROGRAM"
    send_keys F
    wait_for_text "Selection:"
    $operation
    fill_disk
    send_keys Enter
    wait_for_exit 5
    [ "$EXIT_CODE" != 0 ] || fail "${operation%% *} on a full disk ended the program with status 0"
    last=$(grep -v '^ *$' <<<"$(screen_text)" | tail -n 1)
    [ "$last" = "N31ABC.DAT: disk full" ] || fail "${operation%% *} on a full disk is reported as \"$last\""
    assert_file_bytes "$members" "$E2E_TMP/old.DAT"
    [ ! -e "$members.new" ] || fail "${operation%% *} on a full disk left its copy behind"
    rm -f "$WORK_DIR/FILLER.BIN"
done

# Room again: the edit goes through.
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys F
wait_for_text "Selection:"
edit_k5xyz BARNEY
send_keys Enter
wait_for_text "Selection:"
eventually assert_cursor 17 28
sed 's/^K5XYZ  BERNARD   /K5XYZ  BARNEY    /' "$E2E_TMP/old.DAT" >"$E2E_TMP/new.DAT"
assert_file_bytes "$members" "$E2E_TMP/new.DAT"
[ ! -e "$members.new" ] || fail "the rewrite left its copy behind"
send_keys M
wait_for_text "<R>un NCS Program"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE"
echo "an edit, an addition and a deletion on a full disk: each named the fault and left the member file as it was"
