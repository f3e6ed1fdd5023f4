#!/bin/bash
# A net set up in a log that already holds megabytes of earlier nets: the stream gives the
# log's bytes before the net on one line, and the follower takes it. The view shows the
# net, and a mirror's log ends byte for byte the source's.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/follow_lib.sh"

set_up_station_and_follower
log=N1210086.LOG
journal=N1210086.JNL
mirror="$E2E_TMP/mirror"
mkdir "$mirror"
# Some three megabytes of earlier nets' lines, as a long day of nets leaves them.
python3 -c 'import sys; sys.stdout.write("  AN EARLIER NET'"'"'S LINE, AS LONG AS MANY OF THEM\r\n" * 60000)' >"$WORK_DIR/$log"

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN"
# The follower on the real clock: libfaketime would stretch its waits.
E2E_FAKETIME='' on_follower start_program follow "$WORK_DIR" --mirror "$mirror"
on_follower wait_for_text " 2  K5XYZ"
on_follower wait_for_text "LINK UP"
tries=100
until cmp -s "$mirror/$journal" "$WORK_DIR/$journal" && cmp -s "$mirror/$log" "$WORK_DIR/$log"; do
    [ "$tries" -gt 0 ] || fail "the mirror differs from the source"
    sleep 0.1
    tries=$((tries - 1))
done
on_follower send_keys q
on_follower wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "Q ended the follower with status $EXIT_CODE"
echo ok
