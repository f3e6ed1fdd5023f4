#!/bin/bash
# On a terminal smaller than 80x25 the program says what it needs and takes no key; once
# the terminal is made large enough it shows the main menu whole and answers again.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"

tmux -L "$E2E_SOCKET" resize-window -t "$E2E_TARGET" -x 60 -y 20
wait_for_text "TallyNet needs a terminal of at least 80 columns by 25 rows."
wait_for_text "Make the window larger (in xterm: resize -s 25 80)."
# A key typed blind is not taken: "Q" would end the program.
send_keys Q
sleep 0.5
program_running || fail "a key typed on the too-small terminal was taken"

tmux -L "$E2E_SOCKET" resize-window -t "$E2E_TARGET" -x 80 -y 25
wait_for_text "QUILLO NET CONTROL PROGRAM"
assert_row 10 "              <F>ile Maintenance          <R>un NCS Program"
assert_row 12 "              <P>rint LOG File            <Q>uit To MSDOS"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "Q after the resize ended the program with status $EXIT_CODE"
