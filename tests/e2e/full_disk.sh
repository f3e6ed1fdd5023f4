#!/bin/bash
# A full disk, on a small tmpfs mounted for the test (root only, where mounting is allowed;
# skipped with a message otherwise): a disk too full to keep the log's room stops the net when it opens, with the
# fault named and the log whole lines only; a disk that fills up in the middle of the net is
# met by the room kept, so every event completed is still logged, whole.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

mount_small_disk "the full-disk run"
cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"

# Fills the disk up to the given number of free bytes (about; a block is 4 KB).
fill_disk_to() {
    local free
    free=$(($(stat -f -c '%a * %S' "$WORK_DIR")))
    [ "$free" -le "$1" ] && return 0
    head -c $((free - $1)) /dev/zero >"$WORK_DIR/FILLER.BIN" 2>/dev/null || true
}

# Nearly full before the net: the net stops as its log opens.
fill_disk_to 65536
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
begin_net N 31ABC CALLX/1 "100800Z JAN 88"
wait_for_exit 5
[ "$EXIT_CODE" != 0 ] || fail "a full disk ended the program with status 0"
last=$(grep -v '^ *$' <<<"$(screen_text)" | tail -n 1)
[ "$last" = "N1210086.LOG: disk full" ] || fail "a nearly full disk is reported as \"$last\""
[ ! -s "$log" ] || fail "the log of a net that could not open holds bytes"

# Room enough when the net opens; then the disk is filled to the last byte mid-net. The
# check-ins after that are still logged whole, in the room the log keeps.
rm -f "$WORK_DIR/FILLER.BIN" "$log"
tmux -L "$E2E_SOCKET" kill-server
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN"
fill_disk_to 0
[ "$(stat -f -c '%a' "$WORK_DIR")" = 0 ] || fail "the disk could not be filled"
check_in N0QQQ "R-2 HOUSTON"
for i in 1 2 3 4 5 6 7 8; do check_in "W${i}FULL" "C-$i W5ABC"; done
grep -q "W8FULL" "$log" || fail "a check-in on the full disk is not in the log"
[ "$(tail -c 2 "$log" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the log ends in half a line"
kill -TERM "$(program_pid)"
wait_for_exit
[ "$EXIT_CODE" != 0 ] || fail "SIGTERM ended the program with status 0"
