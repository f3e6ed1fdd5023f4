#!/bin/bash
# A net followed from a directory of this machine: after every step of a scripted net the
# follower's roster pages and traffic lists equal the net control station's, cell for cell
# (text and colours); its status row names the source, the log, the last event's DTG and the
# link. Only paging keys, P/R/C/L and Q do anything; Q ends it with status 0 and nothing was
# written to the source. A directory without an open net is refused on one line.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/follow_lib.sh"

set_up_station_and_follower

if "$E2E_BIN" follow "$WORK_DIR" >"$E2E_TMP/out" 2>"$E2E_TMP/err"; then fail "a directory without a net was followed"; fi
[ "$(cat "$E2E_TMP/err")" = "tallynet: follow: $WORK_DIR: no open net there" ] ||
    fail "the refusal reads: $(cat "$E2E_TMP/err")"
[ ! -s "$E2E_TMP/out" ] || fail "the refusal wrote to the terminal: $(cat -v "$E2E_TMP/out")"

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
on_follower start_program follow "$WORK_DIR"
on_follower wait_for_text "LINK UP"
status_row=$(at_columns 2 "$WORK_DIR  N1210086.LOG  100800Z" 73 "LINK UP")
on_follower eventually assert_row 25 "$status_row"

# The roster page as the net control station's "L" shows it: rows 2 to 23 (row 1 holds
# the station's clock).
compare_roster() {
    send_keys L
    wait_for_text "<<  NET MEMBERS  >>"
    on_follower send_keys L
    assert_same_rows 2 23
}
# A list: the title, the items and the choice lines, rows 1 to $2.
compare_list() {
    send_keys "$1"
    wait_for_text "LIST"
    on_follower send_keys "$1"
    assert_same_rows 1 "$2"
    send_keys Enter
    wait_for_text "<<  NET MEMBERS  >>"
}

compare_roster
check_in K5XYZ "P-1 AUSTIN" "R-2 TO PEORIA" "C-W1ABC RE PICNIC"
compare_roster
check_in W9ZZ "P-4 DALLAS"
send_keys Enter
wait_for_text ">>> ROGER THESE CHECK-INS:"
compare_roster
compare_list P 9
compare_list R 7
compare_list C 7
send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys K5XYZ Enter
wait_for_text "Comments: <ENTER>=Done"
send_keys "RELAY TO DALLAS, TX" Enter
wait_for_text "<<  NET MEMBERS  >>"
compare_roster
send_keys P
wait_for_text "PRIORITY TRAFFIC LIST"
send_keys 1 Enter
wait_for_text "TRAFFIC TO: <CALLX>  ?"
send_keys W1ABC Enter
wait_for_text "Passed To W1ABC"
send_keys Enter
wait_for_text "<<  NET MEMBERS  >>"
compare_list P 9
check_in N0QQQ
check_in W3XX
check_in KA1NEW
# Six entries: two pages, each the station's "L" and the follower's page key.
send_keys L
wait_for_text ">> MORE <<"
on_follower send_keys L
assert_same_rows 2 23
send_keys L
wait_for_text " 5  W3XX"
on_follower send_keys NPage
assert_same_rows 2 23
on_follower send_keys PPage
on_follower eventually assert_row 4 " 1  W1ABC     ALICE         SPRINGFIELD                 QQ 12345"
# No other key does anything: the view and the source stay as they were.
before=$(md5sum "$WORK_DIR"/* | sort)
on_follower send_keys N I X Enter
on_follower eventually assert_row 4 " 1  W1ABC     ALICE         SPRINGFIELD                 QQ 12345"
on_follower send_keys q
on_follower wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "Q ended the follower with status $EXIT_CODE"
[ "$(md5sum "$WORK_DIR"/* | sort)" = "$before" ] || fail "the follower changed the source's files"
