#!/bin/bash
# A mirror kept from a directory of this machine through the follower's own faults and the
# source's next net. A second follower on a mirror the first holds is refused by name. The
# follower killed (its journal's last line torn in the write) and started again on the same
# mirror checks the mirror against the source, cuts the torn line off as a resume does, and
# goes on: the mirror's journal and log end byte for byte the source's and its view equals
# the net control station's. After the net's close a new net set up in the same log is
# followed from its header (the status row says NEW NET), and the mirror's journal and log
# hold both nets, byte for byte the source's.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/follow_lib.sh"

set_up_station_and_follower
mirror="$E2E_TMP/mirror"
mkdir "$mirror"
log=N1210086.LOG
journal=N1210086.JNL
torn='{"kind":"check_in","seq":4,"ent'

assert_mirrored() {
    local tries=200
    until cmp -s "$mirror/$journal" "$WORK_DIR/$journal" && cmp -s "$mirror/$log" "$WORK_DIR/$log"; do
        [ "$tries" -gt 0 ] || fail "the mirror differs from the source $1"
        sleep 0.1
        tries=$((tries - 1))
    done
}
# The follower runs on the real clock: libfaketime would stretch its waits (and its
# stream's keep-alives) by the slowed clock's rate.
follow() {
    tmux -L "$FOLLOWER_SOCKET" kill-server 2>/dev/null || true
    E2E_FAKETIME='' on_follower start_program follow "$WORK_DIR" --mirror "$mirror"
}
# The status row: the source, the log and the last DTG on the left (cut at their start to
# " ..." when they do not fit), the link's state at the right.
status_row() {
    local left=" $WORK_DIR  $log  $1" state=$2
    local room=$((80 - ${#state} - 2))
    [ "${#left}" -le "$room" ] || left=" ...${left: -$((room - 4))}"
    printf '%s%*s%s \n' "$left" $((80 - ${#left} - ${#state} - 1)) "" "$state"
}

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN"
follow
on_follower wait_for_text " 2  K5XYZ"
assert_mirrored "after the first check-ins"

# A second follower on the mirror: the first holds its files.
(
    source_dir=$WORK_DIR
    E2E_SOCKET=$FOLLOWER_SOCKET-second E2E_EXIT_FILE=$E2E_TMP/second_exit WORK_DIR=$FOLLOWER_DIR
    trap 'tmux -L "$E2E_SOCKET" kill-server 2>/dev/null' EXIT
    E2E_FAKETIME='' start_program follow "$source_dir" --mirror "$mirror"
    wait_for_exit
    [ "$EXIT_CODE" = 1 ] || fail "a second follower on the mirror ended with $EXIT_CODE"
    [ "$(screen_text | tr -d '\n')" = "tallynet: follow: $source_dir: the mirror: $log: in use by another copy of the program" ] ||
        fail "the second follower said: $(screen_text)"
)
assert_mirrored "after the second follower's refusal"

# The follower killed inside its journal's write: the line it was writing is torn.
kill -KILL "$(on_follower program_pid)"
on_follower wait_for_exit
printf '%s' "$torn" >>"$mirror/$journal"
check_in W9ZZ "R-2 TO PEORIA"
check_in N0QQQ
follow
on_follower wait_for_text " 4  N0QQQ"
assert_mirrored "after the follower was started again on it"
[ "$(cat "$mirror/$journal.torn")" = "$torn" ] || fail "the torn line is not kept beside the journal"
on_follower wait_for_text "LINK UP"
send_keys L
wait_for_text "<<  NET MEMBERS  >>"
assert_same_rows 2 23
check_in KA1NEW
assert_mirrored "after a check-in once started again"
# The fifth entry opens the roster's second page: turned to once the follower has it (a
# page key taken before the entry came turns back to the first page).
second_page() {
    on_follower send_keys Home NPage
    on_follower wait_for_text " 5  KA1NEW" 1 2>/dev/null
}
eventually second_page

# The net closed, and another set up in the same log: followed from its header.
close_net W1ABC
on_follower wait_for_text "NET CLOSED"
assert_mirrored "after the close"
first_net_size=$(file_size "$WORK_DIR/$log")
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
[ "$(grep -c '^{"journal":' "$WORK_DIR/$journal")" = 2 ] || fail "the second net is not in the same journal"
on_follower wait_for_text "NEW NET - LINK UP" 30
on_follower eventually assert_row 25 "$(status_row 100800Z "NEW NET - LINK UP")"
assert_mirrored "after the second net's set-up"
check_in W3XX
on_follower wait_for_text " 2  W3XX"
on_follower eventually assert_row 25 "$(status_row 100837Z "LINK UP")"
assert_mirrored "after the second net's check-in"
[ "$(file_size "$mirror/$log")" -gt "$first_net_size" ] || fail "the mirror's log does not hold both nets"
on_follower send_keys q
on_follower wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "Q ended the follower with status $EXIT_CODE"
echo ok
