#!/bin/bash
# The numeric keypad in application mode, under the terminal types operators use: keypad
# Enter ends a line entry as Enter does, and the keypad's digits, point, plus, minus, star
# and slash type their characters. Each terminal type is a run of its own.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"

net_call_reads() {
    grep -qxF "     Net Call <CALLX/1> ? $1" <<<"$(screen_text)"
}

for type in xterm-256color tmux-256color screen; do
    infocmp "$type" >/dev/null 2>&1 ||
        fail "no terminal description for $type (apt-get install ncurses-term)"
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    E2E_TERM=$type start_program
    wait_for_text "QUILLO NET CONTROL PROGRAM"
    send_keys R
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys N
    wait_for_text "Net Designator <31ABC> ?"
    send_keys KP3 KP1 ABC KPEnter
    wait_for_text "Net Call <CALLX/1> ?"
    grep -qxF "     Net Designator <31ABC> ? 31ABC" <<<"$(screen_text)" ||
        fail "under $type the designator line is not \"31ABC\" ended by keypad Enter"
    send_keys KP0 KP1 KP2 KP3 KP4 KP5 KP6 KP7 KP8 KP9 KP. KP+ KP- 'KP*' KP/
    eventually net_call_reads "0123456789.+-*/" ||
        fail "under $type the keypad keys did not type 0123456789.+-*/"
    send_keys KPEnter
    wait_for_text "Opening DTG <100800Z JAN 88> ?"
    kill -TERM "$(program_pid)"
    wait_for_exit
done
