#!/bin/bash
# Several operators on one net through tmux: the program runs in a tmux session that the
# net control operator's terminal shows; a net manager watches with a read-only client
# (attach -r). The watcher sees the same 80x25 screen; its keys change nothing; its
# attaching and leaving, at its own window size larger or smaller than the net's, leave the
# program running, its window at 80x25, its screen and the net log as they were. Keys typed
# at the operator's terminal, as a logger sharing the keyboard would type them, go on
# working all along.
#
# The clock runs at a tenth of its speed, so every event of the net is stamped 100837Z and
# the running DTG stays put while the screens are compared.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"
# The terminals of the operators: the panes of a second tmux server, each running a tmux
# client of the net's server, as a terminal on the shared host would.
DESKS="$E2E_SOCKET-desks"
trap 'tmux -L "$DESKS" kill-server 2>/dev/null || true; e2e_cleanup' EXIT
desks() { tmux -L "$DESKS" "$@"; }

# Opens a terminal of the given size named after its operator, running the client command.
open_terminal() {
    local name=$1 size=$2
    shift 2
    if desks has-session 2>/dev/null; then
        desks new-session -d -s "$name" -x "${size%x*}" -y "${size#*x}" 'sleep 3600'
    else
        without_inherited_descriptors tmux -L "$DESKS" -f /dev/null new-session -d -s "$name" \
            -x "${size%x*}" -y "${size#*x}" 'sleep 3600'
    fi
    desks set-option -t "=$name:" status off
    desks set-option -w -t "=$name:" window-size manual
    desks resize-window -t "=$name:" -x "${size%x*}" -y "${size#*x}"
    desks respawn-pane -k -t "=$name:" -- env -u TMUX TERM="$(terminal_type)" \
        tmux -L "$E2E_SOCKET" "$@"
}

# The net's clients: flags and size of each, sorted.
net_clients() {
    tmux -L "$E2E_SOCKET" list-clients -F '#{client_width}x#{client_height} #{?#{m:*read-only*,#{client_flags}},read-only,writable}' | sort
}

wait_for_clients() {
    local tries=100
    until [ "$(net_clients)" = "$1" ]; do
        [ "$tries" -gt 0 ] || fail "the net's clients are \"$(net_clients)\", expected \"$1\""
        sleep 0.1
        tries=$((tries - 1))
    done
}

net_window_size() {
    tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" '#{window_width}x#{window_height}'
}

# The first 25 rows and 80 columns a terminal shows, trailing blanks dropped.
terminal_text() {
    desks capture-pane -p -t "=$1:" -E 24 | cut -c 1-80 | sed 's/ *$//'
}
program_text() {
    screen_text | sed 's/ *$//'
}

# The watcher's terminal shows exactly the program's screen (it may still be drawing).
watcher_shows_the_screen() {
    [ "$(terminal_text watch)" = "$(program_text)" ]
}

# A watcher smaller than the net's window sees a 60x20 part of it, moved along to where the
# cursor is: each of its rows stands within the program's row of the same number.
small_watcher_shows_a_part_of_the_screen() {
    local row part
    for row in $(seq 1 20); do
        part=$(desks capture-pane -p -t "=watch:" -S $((row - 1)) -E $((row - 1)) | sed 's/ *$//')
        [[ "$(screen_row "$row")" == *"$part"* ]] || return 1
    done
    [ -n "$(terminal_text watch)" ]
}

assert_unaffected() {
    program_running || fail "the program ended $1"
    [ "$(net_window_size)" = 80x25 ] || fail "the net's window is $(net_window_size) $1"
    [ "$(screen_text)" = "$screen_before" ] || fail "the screen changed $1"
    assert_file_bytes "$log" "$E2E_TMP/log_before"
}

start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
# The net's window follows the size of its clients, as on a shared host.
tmux -L "$E2E_SOCKET" set-option -w -t "$E2E_TARGET" window-size latest
open_terminal desk 80x25 attach -t =e2e
wait_for_clients "80x25 writable"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ "P-1 AUSTIN"

screen_before=$(screen_text)
cp "$log" "$E2E_TMP/log_before"

# A watcher larger than the net's window, then one smaller: each sees the screen (the
# smaller one its top-left part) and its keys reach nothing.
for size in 100x30 60x20; do
    open_terminal watch "$size" attach -r -t =e2e
    wait_for_clients "$(printf '%s\n' "$size read-only" "80x25 writable" | sort)"
    if [ "$size" = 100x30 ]; then
        eventually watcher_shows_the_screen ||
            fail "the watcher shows $(terminal_text watch | cat -n)"
    else
        eventually small_watcher_shows_a_part_of_the_screen ||
            fail "the small watcher shows $(terminal_text watch | cat -n)"
    fi
    assert_unaffected "when a ${size} watcher attached"
    desks send-keys -t "=watch:" N Enter Q Enter q Escape
    desks send-keys -t "=watch:" -l "W9ZZ"
    desks send-keys -t "=watch:" Enter
    sleep 1
    assert_unaffected "on the ${size} watcher's keys"
    desks kill-session -t "=watch:"
    wait_for_clients "80x25 writable"
    assert_unaffected "when the ${size} watcher left"
done

# The operator's terminal still works the net: a check-in typed there is logged and shown.
open_terminal watch 100x30 attach -r -t =e2e
wait_for_clients "$(printf '%s\n' "100x30 read-only" "80x25 writable" | sort)"
desks send-keys -t "=desk:" N
wait_for_text "CALLSIGN:  ?"
desks send-keys -t "=desk:" -l N0QQQ
desks send-keys -t "=desk:" Enter
wait_for_text "LISTING:"
desks send-keys -t "=desk:" Enter
wait_for_text "* IN "
wait_for_text "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
eventually watcher_shows_the_screen || fail "the watcher does not follow the net: $(terminal_text watch | cat -n)"
log_entry=$(at_columns 2 3 4 "." 6 "N0QQQ  " 15 "CLARA     " 29 "NORTH HAVEN         " 57 "QS 34567      ")
{
    cat "$E2E_TMP/log_before"
    printf '%s\r\n' "$log_entry" "   " "   * IN 100837Z "
} >"$E2E_TMP/log_expected"
assert_file_bytes "$log" "$E2E_TMP/log_expected"
[ "$(net_window_size)" = 80x25 ] || fail "the net's window is $(net_window_size)"
echo ok
