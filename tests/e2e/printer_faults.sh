#!/bin/bash
# A printer that fails never holds the program and never costs the log: a spooler that
# takes the bytes but never ends, a pipe without a reader, a spooler that ends early and a
# path that cannot be opened are each reported by name within seconds (a destination that
# takes nothing gets 10 s), and a termination signal while the printer waits is acted on at
# once. The net log file holds every event completed before the fault.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
log="$WORK_DIR/N1210086.LOG"

fresh_start() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    rm -rf "$WORK_DIR" && mkdir "$WORK_DIR"
    cp "$examples/N31ABC.DAT" "$WORK_DIR/"
    printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
    start_program --printer "$1"
    wait_for_text "QUILLO NET CONTROL PROGRAM"
}

assert_report() {
    local last
    last=$(grep -v '^ *$' <<<"$(screen_text)" | tail -n 1 || true)
    [ "$last" = "$1" ] || fail "the program ends with \"$last\", expected \"$1\""
    [ "$EXIT_CODE" != 0 ] || fail "\"$1\" ended the program with status 0"
}

# The log must end with a whole line and hold the check-in of the station.
assert_log_whole() {
    grep -q "K5XYZ" "$log" || fail "the log lacks the check-in of K5XYZ"
    [ "$(tail -c 2 "$log" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the log ends in half a line"
}

# Waits until the program has no child left running (a zombie does not count): its spooler
# has ended, and with it whatever the spooler started.
wait_for_spooler_end() {
    local shell program tries=200
    shell=$(tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" '#{pane_pid}')
    # The program may end on the fault at any moment: then there is nothing to wait for.
    program=$(pgrep -P "$shell" | head -n 1) || true
    [ -n "$program" ] || return 0
    while ps --ppid "$program" -o stat= | grep -qv '^Z'; do
        [ "$tries" -gt 0 ] || fail "the spooler did not end within 20 s"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Answers the set-up's questions until the program ends on the printer's fault. The spooler
# or device has failed by then: a spooler that ends early is awaited before each answer, so
# that the next output finds it gone however the machine is loaded, and a fault may come at
# the printer's title or at any output after it.
answer_until_fault() {
    local prompts=("Net Designator <31ABC> ?" "Net Call <CALLX/1> ?" "Opening DTG <100800Z JAN 88> ?")
    local answers=(31ABC CALLX/1 "100800Z JAN 88") i tries
    send_keys R
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys Y
    for i in 0 1 2; do
        tries=200
        until [[ "$(screen_text)" == *"${prompts[i]}"* ]]; do
            program_running || break 2
            [ "$tries" -gt 0 ] || fail "timed out waiting for \"${prompts[i]}\""
            sleep 0.1
            tries=$((tries - 1))
        done
        wait_for_spooler_end
        send_keys "${answers[i]}" Enter
    done
    wait_for_exit 20
}

# A spooler that never reads and never ends: the net closes, the log is complete, and the
# wait for the spooler ends after 10 s with the report; the spooler is ended, nothing of it
# left running. (The odd length of its sleep tells it from every other process; it is long
# enough that a spooler left running would still be found when the last check gives up.)
fresh_start '|sleep 60.3717'
open_net Y 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN"
send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "NET CLOSED" Enter
wait_for_text "Do You Want Hard-Copy Of Net Members <Y/N>"
send_keys N
wait_for_exit 20
assert_report "|sleep 60.3717: device timeout"
assert_log_whole
# Only a spooler started in this test's directory counts: other runs of this test on the
# same machine have their own. The program has forced it and all it started to end; on a
# loaded machine a killed process may take a moment to go.
work_dir=$(realpath "$WORK_DIR")
spooler_left() {
    local cmdline
    for cmdline in /proc/[0-9]*/cmdline; do
        [ "$(readlink "${cmdline%/cmdline}/cwd" 2>/dev/null)" = "$work_dir" ] || continue
        case "$({ tr '\0' ' ' <"$cmdline"; } 2>/dev/null)" in
            "sleep 60.3717 " | "sh -c sleep 60.3717 ") echo "${cmdline%/cmdline}"; return 0 ;;
        esac
    done
    return 1
}
tries=100
while left=$(spooler_left); do
    [ "$tries" -gt 0 ] || fail "the timed-out spooler is still running: $left"
    sleep 0.1
    tries=$((tries - 1))
done
grep -q "<NET MEMBERS>" "$log" || fail "the log lacks the member list"

# A pipe that nobody reads: the wait for a reader ends at once on SIGTERM...
fresh_start "$WORK_DIR/FIFO"
mkfifo "$WORK_DIR/FIFO"
send_keys R
wait_for_text "Page Printer On-Line <Y/N>"
send_keys Y
wait_for_text "Net Designator <31ABC> ?"
send_keys 31ABC Enter
sleep 1
kill -TERM "$(program_pid)"
# Acted on at once: the report names the signal, not the device timeout that the wait would
# have come to after 10 s.
wait_for_exit 20
assert_report "ended by signal Terminated"

# ... and without one it is a device timeout after 10 s.
fresh_start "$WORK_DIR/FIFO"
mkfifo "$WORK_DIR/FIFO"
send_keys R
wait_for_text "Page Printer On-Line <Y/N>"
send_keys Y
wait_for_text "Net Designator <31ABC> ?"
send_keys 31ABC Enter
wait_for_exit 20
assert_report "$WORK_DIR/FIFO: device timeout"

# A spooler that ends after the first bytes, and a path that cannot be opened: a device
# fault at the next output after the printer's title.
for destination in '|head -c 10 >/dev/null' "$WORK_DIR/NO/PRN"; do
    fresh_start "$destination"
    answer_until_fault
    assert_report "$destination: device fault"
done

# A spooler that cannot be run: what the shell says goes into the report, never onto the
# screen over the prompt.
fresh_start '|nosuchspooler'
answer_until_fault
assert_report "|nosuchspooler: device fault: sh: 1: nosuchspooler: not found"
[ "$(screen_text | grep -c 'not found')" = 1 ] ||
    fail "the spooler's message reached the screen: $(screen_text)"
