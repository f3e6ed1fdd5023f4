#!/bin/bash
# A net carried on after the program was killed, in the same directory through the start-up's
# offer and on another machine (another directory holding copies of the log, the journal and
# the member file) through "tallynet resume --ncs": the log goes on with the resumed record
# and the relief station's line, the roster and lists as they stood. A journal that does not
# match its log and a log without a journal are refused naming the fault, nothing written; a
# journal alone is enough, its log rebuilt (by resume, and by the offer on Y).
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
log="$WORK_DIR/N1210086.LOG"
journal="$WORK_DIR/N1210086.JNL"
command_line="<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
cp "$examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN" "R-2 TO PEORIA"
check_in W9ZZ "C-K5XYZ RE PICNIC"
kill -KILL "$(program_pid)"
wait_for_exit
cp "$log" "$E2E_TMP/killed.LOG"

restart() { tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true; start_program "$@"; }

# The start-up offers the net; Y resumes it.
restart
wait_for_text "Resume This Net <Y/N>"
assert_rows 2 "                       AN OPEN NET IS ON THIS DISK" "" \
    "     Log File:     N1210086.LOG" "     Net Call:     CALLX/1" \
    "     Opening DTG:  100800Z JAN 88" "     Check-Ins:     3" "" "     Resume This Net <Y/N>"
assert_cursor 9 28
send_keys Y
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "READY FOR NET OPERATIONS"
wait_for_text "$command_line"
{ cat "$E2E_TMP/killed.LOG"; printf '* NET RESUMED  100837Z\r\n'; } >"$E2E_TMP/expected.LOG"
# The opening DTG names the 10th, 08:00; the running DTG keeps following it.
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"
send_keys P
wait_for_text "PRIORITY TRAFFIC LIST"
wait_for_text "K5XYZ   P-1 AUSTIN"
send_keys Enter
wait_for_text "$command_line"
check_in W3XX
kill -KILL "$(program_pid)"
wait_for_exit

# Another machine: the three files copied to another directory; a relief NCS takes over.
other="$E2E_TMP/other"
mkdir "$other"
cp "$log" "$journal" "$WORK_DIR/N31ABC.DAT" "$WORK_DIR/TALLYNET.CFG" "$other/"
cp "$log" "$E2E_TMP/handed.LOG"
home=$WORK_DIR
WORK_DIR=$other
restart resume --ncs K9REL
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "$command_line"
send_keys Enter
wait_for_text ">>> ROGER THESE CHECK-INS:"
wait_for_text " 4  W3XX"
close_net W1ABC
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the relief station's run ended with status $EXIT_CODE"
grep -c -F '* NET RESUMED' "$other/N1210086.LOG" | grep -qx 2 || fail "the log lacks the second resumed record"
head -c "$(stat -c %s "$E2E_TMP/handed.LOG")" "$other/N1210086.LOG" | cmp -s - "$E2E_TMP/handed.LOG" ||
    fail "the relief station's log does not go on from the copied one"
tail -c +"$(($(stat -c %s "$E2E_TMP/handed.LOG") + 1))" "$other/N1210086.LOG" | head -n 3 >"$E2E_TMP/tail"
printf '* NET RESUMED  100837Z\r\n* NET CONTROL STATION - K9REL  100837Z\r\n* ROGERED\r\n' \
    >"$E2E_TMP/expected.tail"
assert_file_bytes "$E2E_TMP/tail" "$E2E_TMP/expected.tail"
WORK_DIR=$home

# A last journal line torn inside its write, an event the log never got: the resume cuts it
# off, keeps its bytes in N1210086.JNL.torn, says so and goes on.
torn='{"callsign":"W3XX   ","dtg":"100837Z","ent'
cp "$journal" "$E2E_TMP/whole.JNL"
printf '%s' "$torn" >>"$journal"
restart resume
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "N1210086.JNL ended inside a line: cut off, kept in N1210086.JNL.torn"
wait_for_text "$command_line"
[ "$(cat "$WORK_DIR/N1210086.JNL.torn")" = "$torn" ] || fail "the torn bytes are not kept in N1210086.JNL.torn"
head -c "$(stat -c %s "$E2E_TMP/whole.JNL")" "$journal" | cmp -s - "$E2E_TMP/whole.JNL" ||
    fail "the journal does not go on from its whole lines"
tail -n 1 "$journal" | grep -q '"kind":"net_resumed"' || fail "the journal does not go on with the resume"
kill -KILL "$(program_pid)"
wait_for_exit

# A journal saved alone carries the net on: the resume rebuilds the log from it first, byte
# for byte the log the net wrote, and says so.
alone="$E2E_TMP/alone"
mkdir "$alone"
cp "$journal" "$WORK_DIR/N31ABC.DAT" "$WORK_DIR/TALLYNET.CFG" "$alone/"
home=$WORK_DIR
WORK_DIR=$alone
restart resume
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "N1210086.LOG: the log rebuilt from its journal"
wait_for_text "$command_line"
head -c "$(stat -c %s "$log")" "$alone/N1210086.LOG" | cmp -s - "$log" ||
    fail "the log rebuilt from the journal alone is not the net's log"
kill -KILL "$(program_pid)"
wait_for_exit

# The same through the start-up's offer: it says that Y rebuilds the log first, and does.
alone="$E2E_TMP/offered"
mkdir "$alone"
cp "$journal" "$home/N31ABC.DAT" "$home/TALLYNET.CFG" "$alone/"
WORK_DIR=$alone
restart
wait_for_text "Resume This Net <Y/N>"
eventually assert_row 13 "     N1210086.LOG lacks lines its journal holds: Y rebuilds it first"
[ ! -e "$alone/N1210086.LOG" ] || fail "the offer wrote the log before it was answered"
send_keys Y
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "N1210086.LOG: the log rebuilt from its journal"
wait_for_text "$command_line"
head -c "$(stat -c %s "$log")" "$alone/N1210086.LOG" | cmp -s - "$log" ||
    fail "the log rebuilt through the offer is not the net's log"
kill -KILL "$(program_pid)"
wait_for_exit
WORK_DIR=$home

# Refusals: each names the fault; nothing is written.
refuse() {   # the expected message; the program's arguments follow
    local expected=$1 status=0
    shift
    (cd "$WORK_DIR" && "$E2E_BIN" "$@" 2>"$E2E_TMP/stderr") || status=$?
    [ "$status" = 1 ] || fail "$*: exit status $status, not 1"
    [ "$(cat "$E2E_TMP/stderr")" = "$expected" ] || fail "$*: said \"$(cat "$E2E_TMP/stderr")\""
}
cp "$log" "$E2E_TMP/before.LOG"
cp "$journal" "$E2E_TMP/before.JNL"
sed -i 's/P-1 AUSTIN/P-1 DALLAS/' "$journal"
refuse "tallynet: resume: N1210086.JNL does not match the log: the net's line 8 differs (name the log to resume another net)" resume
cp "$E2E_TMP/before.JNL" "$journal"
# Cut inside its last line where the log holds that event: damaged, not torn.
head -c -5 "$E2E_TMP/before.JNL" >"$journal"
refuse "tallynet: resume: N1210086.JNL does not match the log: the log holds lines the journal lacks" \
    resume N1210086.LOG
# An older net beside it (set up in November): the damaged newer journal is named, the older
# net not taken for the newest.
cp "$E2E_TMP/before.LOG" "$WORK_DIR/N1110086.LOG"
sed '1s/N1210086\.LOG/N1110086.LOG/; 1s/"2026-12-/"2026-11-/' "$E2E_TMP/before.JNL" >"$WORK_DIR/N1110086.JNL"
head -c -10 "$E2E_TMP/before.JNL" >"$journal"
refuse "tallynet: resume: N1210086.JNL does not match the log: the log holds lines the journal lacks (name the log to resume another net)" \
    resume
assert_file_bytes "$WORK_DIR/N1110086.LOG" "$E2E_TMP/before.LOG"
rm "$WORK_DIR/N1110086.LOG" "$WORK_DIR/N1110086.JNL"
rm "$journal"
refuse "tallynet: resume: N1210086.LOG has no journal (N1210086.JNL): its net cannot be resumed" resume
refuse "tallynet: resume: ../N1210086.LOG: not a log of the current directory (copy it, its .JNL and the member file here)" \
    resume ../N1210086.LOG
assert_file_bytes "$log" "$E2E_TMP/before.LOG"
[ ! -e "$journal" ] || fail "a refused resume wrote a journal"
rm "$log"
refuse "tallynet: resume: no log in this directory holds an open net" resume
echo "a killed net resumed through the offer, handed to K9REL in another directory, from its journal alone, and 6 refusals"
