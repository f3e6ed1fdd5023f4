# shellcheck shell=bash
# Harness for the whole-program tests: runs the real tallynet binary in a detached tmux
# pane of exactly 80x25, under libfaketime, inside a temporary working directory, and
# reads the screen back. Source it from a test script with the binary as first argument:
#     . "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

set -euo pipefail
export LC_ALL=C.UTF-8
# A printer set for everyday use must not receive the tests' output.
unset TMUX TALLYNET_PRINTER

E2E_BIN=$(realpath "${1:?usage: $0 path/to/tallynet}")
E2E_NAME=$(basename "$0" .sh)
E2E_SOCKET="tallynet-e2e-$E2E_NAME-$$"
# The test's own server by a name no function's local E2E_SOCKET can hide: a test that fails
# inside a function aimed at another pane still ends this one.
E2E_OWN_SOCKET=$E2E_SOCKET
E2E_TARGET="=e2e:"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tallynet-e2e-$E2E_NAME.XXXXXX")
# The program's working directory; the exit code file lies beside it, not in it.
WORK_DIR="$E2E_TMP/work"
E2E_EXIT_FILE="$E2E_TMP/exit_code"
# The clock the program sees; "@" lets it run on from there instead of standing still.
E2E_FAKETIME=${E2E_FAKETIME-"@2026-12-22 14:37:00"}
EXIT_CODE=  # set by wait_for_exit
mkdir "$WORK_DIR"

# Ends a tmux server and what its pane runs. The program still running when a test is over
# is killed, not hung up on: a sanitizer build's leak check after a hang-up under
# libfaketime can spin for good, long after the test has gone.
end_server() {
    local pane
    pane=$(tmux -L "$1" display-message -p -t "$E2E_TARGET" '#{pane_pid}' 2>/dev/null) &&
        [ -n "$pane" ] && kill -KILL -- "-$pane" 2>/dev/null || true
    tmux -L "$1" kill-server 2>/dev/null || true
}
e2e_cleanup() {
    end_server "$E2E_OWN_SOCKET"
    [ "$E2E_SOCKET" = "$E2E_OWN_SOCKET" ] || end_server "$E2E_SOCKET"
    if [ "${E2E_KEEP:-0}" = 1 ]; then
        echo "kept $E2E_TMP" >&2
    else
        rm -rf --one-file-system "$E2E_TMP"
    fi
}
trap e2e_cleanup EXIT

# Stops the test with a message, the current screen and, when there is one, the exit code.
fail() {
    {
        echo "FAIL: $*"
        if tmux -L "$E2E_SOCKET" has-session -t "$E2E_TARGET" 2>/dev/null; then
            echo "---- screen (rows numbered from 1) ----"
            tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_TARGET" | cat -n
            echo "---- end of screen ----"
        fi
        [ -s "$E2E_EXIT_FILE" ] && echo "program exit code: $(cat "$E2E_EXIT_FILE")"
    } >&2
    exit 1
}

# The libfaketime preload library, looked up where Debian and a local build put it.
find_faketime_library() {
    local candidate
    if command -v dpkg >/dev/null; then
        candidate=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$' || true)
        [ -n "$candidate" ] && [ -f "$candidate" ] && { echo "$candidate"; return 0; }
    fi
    for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
        /usr/local/lib/faketime/libfaketime.so.1; do
        [ -f "$candidate" ] && { echo "$candidate"; return 0; }
    done
    return 1
}

# A missing tool fails the test: a skipped whole-program test would hide a broken build.
require_tools() {
    command -v tmux >/dev/null ||
        fail "tmux is not installed; the whole-program tests need it (apt-get install tmux)"
    [ -x "$E2E_BIN" ] || fail "no program at $E2E_BIN"
    [ -z "$E2E_FAKETIME" ] && return 0
    E2E_FAKETIME_LIB=$(find_faketime_library) ||
        fail "libfaketime is not installed; the whole-program tests need it (apt-get install faketime)"
    local year
    year=$(LD_PRELOAD="$E2E_FAKETIME_LIB" FAKETIME="$E2E_FAKETIME" date +%Y)
    [ "$year" = "${E2E_FAKETIME:1:4}" ] ||
        fail "libfaketime at $E2E_FAKETIME_LIB does not set the clock (date says $year)"
}

# The terminal type for the pane: E2E_TERM when set, else tmux's own when its description
# is installed.
terminal_type() {
    local type
    for type in tmux-256color xterm-256color screen; do
        infocmp "$type" >/dev/null 2>&1 && { echo "$type"; return 0; }
    done
    echo screen
}

# Runs the command with no descriptor open but the standard three. A tmux server outlives
# the command that starts it: it must not hold what the test was given, such as the lock
# that a landing holds while it runs the tests (every later landing would wait on it).
without_inherited_descriptors() {
    (
        for fd in /proc/$BASHPID/fd/*; do
            fd=${fd##*/}
            [ "$fd" -gt 2 ] && eval "exec $fd>&-"
        done
        exec "$@"
    )
}

# Starts the program in the working directory with the given arguments. The pane first
# holds a placeholder so that its size is fixed before the program looks at it; the pane
# stays after the program ends so that its last screen can be read.
start_program() {
    require_tools
    local tmux=(tmux -L "$E2E_SOCKET")
    without_inherited_descriptors "${tmux[@]}" -f /dev/null new-session -d -s e2e -x 80 -y 25 \
        -c "$WORK_DIR" 'sleep 3600'
    "${tmux[@]}" set-option -t "$E2E_TARGET" status off
    "${tmux[@]}" set-option -w -t "$E2E_TARGET" window-size manual
    "${tmux[@]}" set-option -w -t "$E2E_TARGET" remain-on-exit on
    "${tmux[@]}" set-option -w -t "$E2E_TARGET" remain-on-exit-format ''
    "${tmux[@]}" resize-window -t "$E2E_TARGET" -x 80 -y 25
    local preload=() runner
    # A sanitizer build wants its runtime first among the loaded libraries; libfaketime
    # comes before it, which is harmless, so the check is turned off.
    # The leak check that a sanitizer build makes as it exits stops the program's threads
    # under ptrace; after a hang-up it can wait for a stop that never comes (seen under
    # libfaketime on a loaded machine), so a run that is to end by a hang-up
    # (E2E_HANG_UP=1) leaves it out.
    local asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    [ "${E2E_HANG_UP:-0}" = 1 ] && asan+=":detect_leaks=0"
    [ -n "$E2E_FAKETIME" ] && preload=(E2E_PRELOAD="$E2E_FAKETIME_LIB" FAKETIME="$E2E_FAKETIME"
        FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS="$asan")
    # The shell writes the exit code to a file: tmux now and then misses a pane's exit.
    # shellcheck disable=SC2016 # expanded by the pane's shell
    # E2E_WRAPPER runs the program under another (the benchmarks' callgrind).
    runner='LD_PRELOAD=${E2E_PRELOAD:-} ${E2E_WRAPPER:-} "$@"; echo $? >"$E2E_EXIT_FILE.new"; mv "$E2E_EXIT_FILE.new" "$E2E_EXIT_FILE"'
    rm -f "$E2E_EXIT_FILE"
    # Inside tmux the program blanks cells by erasing them in the background colour, and
    # capture-pane leaves such cells out at the end of a row, so their colour could not be
    # checked. Without TMUX the program writes every blank, as for any terminal that does
    # not erase in the background colour. E2E_KEEP_TMUX=1 keeps the erasing (the traffic
    # bench measures it).
    local keep_tmux=()
    [ "${E2E_KEEP_TMUX:-0}" = 1 ] || keep_tmux=(-u TMUX)
    "${tmux[@]}" respawn-pane -k -t "$E2E_TARGET" -c "$WORK_DIR" -- \
        env "${keep_tmux[@]}" TERM="${E2E_TERM:-$(terminal_type)}" LC_ALL=C.UTF-8 E2E_EXIT_FILE="$E2E_EXIT_FILE" \
        E2E_WRAPPER="${E2E_WRAPPER:-}" "${preload[@]}" \
        sh -c "$runner" sh "$E2E_BIN" "$@"
}

# The process id of the program itself: the child of the pane's shell.
program_pid() {
    local shell_pid stat fields
    shell_pid=$(tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" '#{pane_pid}')
    for stat in /proc/[0-9]*/stat; do
        { read -r fields <"$stat"; } 2>/dev/null || continue  # the process may be gone
        fields=${fields##*) }   # the parent's id is the second field after the name
        fields=${fields#* }
        [ "${fields%% *}" = "$shell_pid" ] && { stat=${stat#/proc/}; echo "${stat%/stat}"; return 0; }
    done
    fail "no program process below the pane's shell $shell_pid"
}

# Sends keys to the program: a tmux key name (Enter, Escape, BSpace, Left, F1, C-c, KP7,
# KPEnter, ...) as that key, anything else as literal text.
send_keys() {
    local item
    for item in "$@"; do
        case "$item" in
        Enter | Escape | BSpace | Tab | BTab | Space | Left | Right | Up | Down | Home | End | \
            PageUp | PageDown | PPage | NPage | IC | DC | F[1-9] | F1[0-2] | C-? | M-? | \
            KP[0-9] | KPEnter | KP. | KP/ | 'KP*' | KP- | KP+)
            tmux -L "$E2E_SOCKET" send-keys -t "$E2E_TARGET" "$item" ;;
        *) tmux -L "$E2E_SOCKET" send-keys -t "$E2E_TARGET" -l "$item" ;;
        esac
    done
}

# The visible screen as plain text, 25 lines.
screen_text() {
    tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_TARGET"
}

program_running() {
    [ ! -e "$E2E_EXIT_FILE" ]
}

# Waits until the text stands somewhere on the screen; fails after the timeout (seconds,
# default 10) or when the program has ended without showing it.
wait_for_text() {
    local text=$1 tries=$((${2:-10} * 10))
    while [ "$tries" -gt 0 ]; do
        [[ "$(screen_text)" == *"$text"* ]] && return 0
        if ! program_running; then
            [[ "$(screen_text)" == *"$text"* ]] && return 0
            fail "the program ended without showing \"$text\""
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    fail "timed out waiting for \"$text\""
}

# Row n (from 1) of the screen, padded with blanks to 80 columns.
screen_row() {
    local line
    line=$(tmux -L "$E2E_SOCKET" capture-pane -p -N -t "$E2E_TARGET" -S $(($1 - 1)) -E $(($1 - 1)))
    printf '%-80s\n' "$line"
}

trim_trailing_blanks() {
    local text=$1
    echo "${text%"${text##*[! ]}"}"
}

# Row n must read the expected text; trailing blanks on either side do not count.
assert_row() {
    local row expected
    row=$(trim_trailing_blanks "$(screen_row "$1")")
    expected=$(trim_trailing_blanks "$2")
    [ "$row" = "$expected" ] ||
        fail "row $1 reads \"$row\", expected \"$expected\""
}

# The cursor must stand at row and column (from 1).
assert_cursor() {
    local at
    at=$(tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" '#{cursor_y} #{cursor_x}')
    [ "$at" = "$(($1 - 1)) $(($2 - 1))" ] ||
        fail "cursor at row $((${at% *} + 1)) column $((${at#* } + 1)), expected row $1 column $2"
}

# Terminal colour index for a PC text colour 0-15: the PC orders blue before red,
# the terminal the other way round; 8-15 are the bright ones.
pc_colour() {
    local terminal=(0 4 2 6 1 5 3 7)
    echo $((${terminal[$1 % 8]} + ($1 >= 8 ? 8 : 0)))
}

# The attributes of the cell at row and column (from 1) as "fg=N bg=N blink=0|1
# reverse=0|1", read from the SGR codes of capture-pane -e. Bold on a colour 0-7 counts
# as its bright colour, as on the PC screen; "fg=-" and "bg=-" are the terminal's default.
cell_attr() {
    local line column=0 fg=- bg=- bold=0 blink=0 reverse=0 i=0 char codes code
    line=$(tmux -L "$E2E_SOCKET" capture-pane -p -e -N -t "$E2E_TARGET" -S $(($1 - 1)) -E $(($1 - 1)))
    while [ "$i" -lt "${#line}" ]; do
        char=${line:i:1}
        if [ "$char" = $'\e' ]; then
            codes=${line:i+2}
            codes=${codes%%m*}
            i=$((i + ${#codes} + 3))
            local -a list
            IFS=';' read -ra list <<<"${codes:-0}"
            local k=0
            while [ "$k" -lt "${#list[@]}" ]; do
                code=${list[k]:-0}
                case "$code" in
                0) fg=- bg=- bold=0 blink=0 reverse=0 ;;
                1) bold=1 ;; 22) bold=0 ;;
                5) blink=1 ;; 25) blink=0 ;;
                7) reverse=1 ;; 27) reverse=0 ;;
                3[0-7]) fg=$((code - 30)) ;; 9[0-7]) fg=$((code - 82)) ;; 39) fg=- ;;
                4[0-7]) bg=$((code - 40)) ;; 10[0-7]) bg=$((code - 92)) ;; 49) bg=- ;;
                38) fg=${list[k + 2]:-}; k=$((k + 2)) ;;
                48) bg=${list[k + 2]:-}; k=$((k + 2)) ;;
                esac
                k=$((k + 1))
            done
            continue
        fi
        column=$((column + 1))
        [ "$column" -eq "$2" ] && break
        i=$((i + 1))
    done
    [ "$bold" = 1 ] && [ "$fg" != - ] && [ "$fg" -lt 8 ] && fg=$((fg + 8))
    echo "fg=$fg bg=$bg blink=$blink reverse=$reverse"
}

# The cell at row and column must carry the expected attributes (see cell_attr), given
# as a glob pattern, e.g.
#     assert_cell_attr 10 15 "fg=$(pc_colour 14) bg=$(pc_colour 1) blink=0 reverse=0"
#     assert_cell_attr 25 80 "fg=* bg=$(pc_colour 1) blink=* reverse=0"
assert_cell_attr() {
    local attr
    attr=$(cell_attr "$1" "$2")
    # shellcheck disable=SC2053 # the expectation is a pattern
    [[ "$attr" == $3 ]] || fail "cell at row $1 column $2 has \"$attr\", expected \"$3\""
}

# Waits until the cell at row and column carries the expected attributes.
wait_for_cell_attr() {
    local tries=$((${4:-10} * 10))
    while [ "$tries" -gt 0 ]; do
        # shellcheck disable=SC2053
        [[ "$(cell_attr "$1" "$2")" == $3 ]] && return 0
        program_running || break
        sleep 0.1
        tries=$((tries - 1))
    done
    assert_cell_attr "$1" "$2" "$3"
}

# Waits for the program to end (timeout in seconds, default 10) and sets EXIT_CODE.
wait_for_exit() {
    local tries=$((${1:-10} * 10))
    while program_running; do
        [ "$tries" -gt 0 ] || fail "the program did not end within ${1:-10} s"
        sleep 0.1
        tries=$((tries - 1))
    done
    # shellcheck disable=SC2034 # read by the test scripts
    EXIT_CODE=$(cat "$E2E_EXIT_FILE")
    # Once tmux sees the pane's end it has also read the program's last output; it may
    # miss the end altogether, so this wait is short and never fails.
    tries=20
    while [ "$tries" -gt 0 ] &&
        [ "$(tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" '#{pane_dead}')" != 1 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Runs an assertion until it holds, for up to 5 s, then once more to report the failure:
# for a screen that the program may still be drawing.
eventually() {
    local tries=50
    while [ "$tries" -gt 0 ]; do
        ("$@") 2>/dev/null && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    "$@"
}

# The file must hold exactly the bytes of the expected file or, when no such file
# exists, of printf applied to the second argument.
assert_file_bytes() {
    local path=$1 expected=$2
    [ -f "$path" ] || fail "no file $path"
    if [ ! -f "$expected" ]; then
        # shellcheck disable=SC2059 # the expectation is a printf format
        printf -- "$expected" >"$E2E_TMP/expected"
        expected="$E2E_TMP/expected"
    fi
    cmp -s "$path" "$expected" && return 0
    echo "---- $path holds ----" >&2
    od -A d -c "$path" >&2
    echo "---- expected ----" >&2
    od -A d -c "$expected" >&2
    fail "$path differs from what was expected"
}

# A line built from column and text pairs: each text starts at its column (from 1), the
# gaps are blanks; e.g. at_columns 2 1 5 W1ABC gives " 1  W1ABC".
at_columns() {
    local line=""
    while [ "$#" -ge 2 ]; do
        [ "${#line}" -lt "$1" ] || fail "at_columns: column $1 is already taken in \"$line\""
        line=$(printf '%-*s%s' "$(($1 - 1))" "$line" "$2")
        shift 2
    done
    printf '%s\n' "$line"
}

# Rows from the first argument on must read the texts that follow, one row each.
assert_rows() {
    local row=$1 text
    shift
    for text in "$@"; do
        assert_row "$row" "$text"
        row=$((row + 1))
    done
}

# Waits for the main menu after a start; the offer to resume an open net left in the
# directory by an earlier run is declined on the way. A program that ends first (the kill
# suites end it as it looks for an open net) returns too.
reach_main_menu() {
    local tries=100 screen
    while screen=$(screen_text); [[ "$screen" != *"<R>un NCS Program"* ]]; do
        program_running || return 0
        [[ "$screen" == *"Resume This Net <Y/N>"* ]] && send_keys N
        [ "$tries" -gt 0 ] || fail "timed out waiting for the main menu"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Begins a net from the main menu: the printer answer (Y or N), the designator, the net
# call and the opening DTG, on which the net's log is opened.
begin_net() {
    send_keys R
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys "$1"
    wait_for_text "Net Designator <31ABC> ?"
    send_keys "$2" Enter
    wait_for_text "Net Call <CALLX/1> ?"
    send_keys "$3" Enter
    wait_for_text "Opening DTG <100800Z JAN 88> ?"
    send_keys "$4" Enter
}

# Opens a net from the main menu: begin_net's answers, then the net control station;
# returns at the roster prompt.
open_net() {
    begin_net "$1" "$2" "$3" "$4"
    wait_for_text "Net Control Station <CALLX> ?"
    send_keys "$5" Enter
    wait_for_text "READY FOR NET OPERATIONS"
    wait_for_text "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
}

# Closes the net from the roster prompt by a comment on station $1 that begins "NET CLOSED";
# returns at the main menu.
close_net() {
    send_keys I
    wait_for_text "Station With Comments <CALLX> ?"
    send_keys "$1" Enter
    wait_for_text "Comments: <ENTER>=Done"
    send_keys "NET CLOSED" Enter
    reach_main_menu
}

# Checks a station in at the roster prompt: the callsign, then its traffic lines; the
# Enter that ends the listing is sent here. Returns at the roster prompt.
check_in() {
    send_keys N
    wait_for_text "CALLSIGN:  ?"
    send_keys "$1" Enter
    shift
    wait_for_text "LISTING:"
    local line
    for line in "$@"; do
        send_keys "$line" Enter
        wait_for_text "$line"
    done
    send_keys Enter
    wait_for_text "* IN "
    wait_for_text "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
}

# Scripted actions of the kill suites: "KEYS|TEXT" or "KEYS|TEXT|GONE", the keys split at
# "~". An action is done when TEXT stands on the screen and GONE (a text that may stand
# from before) no longer does.
send_action() {
    local keys=${1%%|*} key
    IFS='~' read -ra keys <<<"$keys"
    for key in "${keys[@]}"; do send_keys "$key"; done
}
# Waits for the action's end; gives false when the program ends first.
wait_action() {
    local rest=${1#*|} tries=100
    until [[ "$(screen_text)" == *"${rest%%|*}"* ]]; do
        program_running || return 1
        [ "$tries" -gt 0 ] || fail "timed out waiting for \"${rest%%|*}\""
        sleep 0.1
        tries=$((tries - 1))
    done
    [[ "$rest" == *"|"* ]] || return 0
    while [[ "$(screen_text)" == *"${rest#*|}"* ]]; do
        program_running || return 1
        [ "$tries" -gt 0 ] || fail "\"${rest#*|}\" stays on the screen"
        sleep 0.1
        tries=$((tries - 1))
    done
}

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }

# Waits until the file holds at least that many bytes (at most 10 s).
wait_for_file_size() {
    local tries=1000
    while [ "$(file_size "$1")" -lt "$2" ]; do
        [ "$tries" -gt 0 ] || fail "$(basename "$1") did not reach $2 bytes"
        program_running || fail "the program ended before $(basename "$1") reached $2 bytes"
        sleep 0.01
        tries=$((tries - 1))
    done
}

# A hang-up takes the pane's shell with it; started through this wrapper (E2E_WRAPPER), the
# program leaves its exit status in KEEP_STATUS_FILE all the same.
HANG_UP_WRAPPER="$E2E_TMP/keep_status"
export KEEP_STATUS_FILE="$E2E_TMP/status_after_hang_up"
cat >"$HANG_UP_WRAPPER" <<'SCRIPT'
#!/bin/sh
trap '' HUP
"$@"
echo $? >"$KEEP_STATUS_FILE.new" && mv "$KEEP_STATUS_FILE.new" "$KEEP_STATUS_FILE"
SCRIPT
chmod +x "$HANG_UP_WRAPPER"

# Hangs up the program's terminal (its tmux session killed) and waits for it to end;
# sets EXIT_CODE. The program must have been started through HANG_UP_WRAPPER.
hang_up_and_wait() {
    tmux -L "$E2E_SOCKET" kill-session -t "$E2E_TARGET"
    local tries=200  # a sanitizer build on a loaded two-core machine ends slowly
    while [ ! -e "$KEEP_STATUS_FILE" ]; do
        [ "$tries" -gt 0 ] || fail "the program did not end within 20 s of the hang-up"
        sleep 0.1
        tries=$((tries - 1))
    done
    EXIT_CODE=$(cat "$KEEP_STATUS_FILE")
}

# The exit status of a test whose fixture could not be set up: ctest reports it skipped.
E2E_SKIP_STATUS=77

# Puts the working directory on a tmpfs of 1 MB, unmounted when the test ends, however it
# ends. Where that cannot be done (not root, or mounting refused) the test is skipped with a
# message naming what did not take place.
mount_small_disk() {
    if [ "$(id -u)" != 0 ]; then
        echo "SKIP: mounting a small tmpfs needs root; $1 did not take place"
        exit "$E2E_SKIP_STATUS"
    fi
    if ! mount -t tmpfs -o size=1m tallynet-full "$WORK_DIR" 2>"$E2E_TMP/mount.err"; then
        echo "SKIP: no tmpfs could be mounted here ($(cat "$E2E_TMP/mount.err")); $1 did not take place"
        exit "$E2E_SKIP_STATUS"
    fi
    trap unmount_small_disk_and_clean_up EXIT
}

# Every step may fail (no tmux, the program still running there) without leaving the tmpfs
# mounted: a busy one is detached at once and goes when its last user has gone.
unmount_small_disk_and_clean_up() {
    set +e
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
    cd /
    umount "$WORK_DIR" 2>/dev/null || umount -l "$WORK_DIR" 2>/dev/null
    e2e_cleanup
}

# ---- The kill suites: one scripted net, ended at many points and carried on ----
# The net both kill suites play, as actions (see send_action): the traffic net of
# traffic_net_steps.sh and some more, then the three lists and the roster pages looked at,
# and the net closed. build_kill_net, given the answer to the printer question (Y or N), sets
#   actions       the actions in order;
#   ops           the index of each operation's first action, then the end of the last
#                 (each operation starts and ends at the roster prompt);
#   inside        actions that stand in the middle of an operation's dialogue;
#   captures      actions after which the screen is kept (the lists and roster pages);
#   last_kill_op  the suites end the program inside the operations before this one.
. "$(dirname "${BASH_SOURCE[0]}")/traffic_net_steps.sh"
KILL_NET_EXAMPLES="$(dirname "${BASH_SOURCE[0]}")/../../examples"
KILL_NET_ROSTER="<<  NET MEMBERS  >>"
KILL_NET_PROMPT="<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"

op() { ops+=("${#actions[@]}"); }
mark_inside() { inside+=("$((${#actions[@]} + 1))"); }
capture() { captures+=("${#actions[@]}"); }   # the screen after the last action so far

add_check_in() {
    local callsign=$1 line
    shift
    op
    actions+=("N|CALLSIGN:  ?" "$callsign~Enter|LISTING:")
    for line in "$@"; do actions+=("$line~Enter|$line"); done
    actions+=("Enter|* IN ")
}
add_roger() {   # then, for each page break, the text the next page shows
    local page
    op
    actions+=("Enter|>>> ROGER THESE CHECK-INS:")
    for page in "$@"; do actions+=("Enter|$page"); done
}
add_comment() {
    op
    actions+=("I|Station With Comments <CALLX> ?" "$1~Enter|Comments: <ENTER>=Done (MAX=255 Chars)"
        "$2~Enter|$KILL_NET_ROSTER|Comments: <ENTER>=Done")
}
add_handling() {   # list key, item number, the item's text, the station
    local clause
    case $1 in P) clause=" Passed To " ;; R) clause=" PASSED TO " ;; C) clause=" CONTACTED " ;; esac
    op
    actions+=("$1|<ENTER> = Return To Net Roster|$KILL_NET_ROSTER")
    mark_inside
    actions+=("$2~Enter|<CALLX>" "$4~Enter|$3$clause$4" "Enter|$KILL_NET_ROSTER|<ENTER> = Return To Net Roster")
}
add_traffic() {
    op
    actions+=("A|ADD Traffic CALLSIGN <CALLX> ?" "$1~Enter|Change $1")
    mark_inside
    actions+=("Y~Enter|ADD Traffic: <P-/R-/C-> <ENTER>=Done" "$2~Enter|? $2"
        "Enter|$KILL_NET_ROSTER|ADD Traffic:")
}
close_station() {
    op
    actions+=("Q|Closing Station <CALLX> ?" "$1~Enter|CLOSE $1" "Y|$KILL_NET_ROSTER|CLOSE $1")
}
correct_callsign() {   # entry number, its callsign, the right one
    op
    actions+=("M|MISTAKEN CALLSIGN Check-In NUMBER")
    mark_inside
    actions+=("$1~Enter|CORRECT $2" "Y~Enter|CORRECT CALLSIGN <CALLX> ?" "$3~Enter|$KILL_NET_ROSTER|CORRECT CALLSIGN")
}
show_list() {   # list key, its title
    op
    actions+=("$1|$2|$KILL_NET_ROSTER")
    capture
    actions+=("Enter|$KILL_NET_ROSTER|<ENTER> = Return To Net Roster")
}
show_page() {   # keys, the last entry on the page, the last of the page before
    op
    actions+=("$1|$2|$3")
    capture
}

build_kill_net() {
    KILL_NET_PRINTER=$1
    actions=(
        "R|Page Printer On-Line <Y/N>" "$1|Net Designator <31ABC> ?" "31ABC~Enter|Net Call <CALLX/1> ?"
        "CALLX/1~Enter|Opening DTG <100800Z JAN 88> ?" "100800Z JAN 88~Enter|Net Control Station <CALLX> ?"
        "W1ABC~Enter|READY FOR NET OPERATIONS"
    )
    ops=() inside=() captures=()
    play_traffic_net
    add_check_in WB6Q06 "P-13 MIDLAND"
    add_check_in WB7Q07
    add_roger "13  WB7Q07"
    add_handling P 5 "P-13 MIDLAND" WB7Q07
    add_traffic W9ZZ "R-14 AMARILLO"
    add_comment WB5Q05 "QRU"
    last_kill_op=${#ops[@]}
    show_list P "PRIORITY TRAFFIC LIST"
    show_list R "ROUTINE TRAFFIC LIST"
    show_list C "CONTACTS LIST"
    show_page Enter " 4  KC1AAA" " 5  W9ZZ"
    show_page L " 8  WB2Q02" " 4  KC1AAA"
    show_page L "12  WB6Q06" " 8  WB2Q02"
    show_page L "13  WB7Q07" "12  WB6Q06"
    op
    actions+=("I|Station With Comments <CALLX> ?" "W1ABC~Enter|Comments: <ENTER>=Done (MAX=255 Chars)")
    if [ "$1" = Y ]; then
        actions+=("NET CLOSED~Enter|Do You Want Hard-Copy Of Net Members <Y/N>" "N|<R>un NCS Program")
    else
        actions+=("NET CLOSED~Enter|<R>un NCS Program")
    fi
    ops+=("${#actions[@]}")   # the end of the last operation
}

log_of() { echo "$WORK_DIR/N1210086.LOG"; }
journal_of() { echo "$WORK_DIR/N1210086.JNL"; }
journal_events() { local n; n=$(wc -l <"$(journal_of)" 2>/dev/null || echo 1); echo $((n - 1)); }
# The journal's whole lines: a line torn by a kill inside its write left out.
journal_whole_lines() { head -n "$(wc -l <"$1")" "$1"; }
fresh_net_directory() {
    rm -rf "$WORK_DIR"
    mkdir -p "$WORK_DIR"
    cp "$KILL_NET_EXAMPLES/N31ABC.DAT" "$WORK_DIR/"
    printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
}
# Starts the program afresh, through a wrapper when one is given, to its main menu.
start_fresh() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    E2E_WRAPPER=${1:-} start_program
    reach_main_menu
}
is_capture() { [[ " ${captures[*]} " == *" $1 "* ]]; }

# The whole run, in WORK_DIR, program started: sets events_after and size_after (the
# journal's events and the log's size as each operation begins), total_events,
# kill_events (the events before last_kill_op), log_writes (how many operations before it
# write the log) and first_capture_op; keeps the log as whole.LOG and the screens captured
# as whole.screen.N in E2E_TMP.
play_whole_kill_net() {
    local i o=0 count=${#actions[@]}
    events_after=() size_after=()
    for ((i = 0; i < count; i++)); do
        send_action "${actions[i]}"
        wait_action "${actions[i]}" || fail "the whole run ended at \"${actions[i]}\""
        is_capture "$((i + 1))" && screen_text >"$E2E_TMP/whole.screen.$((i + 1))"
        if [ "$((i + 1))" = "${ops[o]}" ]; then
            events_after[o]=$(journal_events)
            size_after[o]=$(file_size "$(log_of)")
            o=$((o + 1))
        fi
    done
    while [ "$o" -lt "${#ops[@]}" ]; do events_after[o]=$(journal_events); size_after[o]=$(file_size "$(log_of)"); o=$((o + 1)); done
    cp "$(log_of)" "$E2E_TMP/whole.LOG"
    send_keys Q
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "the whole run ended with status $EXIT_CODE"
    total_events=$(journal_events)
    [ "$total_events" -ge 40 ] || fail "the script journals $total_events events, not at least 40"
    first_capture_op=$last_kill_op
    kill_events=${events_after[last_kill_op - 1]}
    log_writes=1
    for ((o = 1; o < last_kill_op; o++)); do
        [ "${size_after[o]}" != "${size_after[o - 1]}" ] && log_writes=$((log_writes + 1))
    done
}

# Sends actions 1 to k-1 at once (from action FIRST+1 when given), then action k, awaited
# when asked.
run_to() {
    local k=$1 settle=$2 i
    for ((i = ${3:-0}; i < k - 1; i++)); do send_action "${actions[i]}"; done
    send_action "${actions[k - 1]}"
    [ "$settle" = wait ] && { wait_action "${actions[k - 1]}" || fail "the run ended early at action $k"; }
    return 0
}
# Sends actions from the first given up to the last operation the suites end the program
# in, at once, and waits for the program's end (a kill that a wrapper makes).
run_to_kill() {
    local i
    for ((i = $1; i < ${ops[last_kill_op]}; i++)); do send_action "${actions[i]}"; done
    wait_for_exit 60
}

# The wrapper under which strace kills the program (or fails the call with ENOSPC, "full")
# as it enters the Nth CALL (write, fsync) on the file N1210086.FILE or TALLYNET.PRN (FILE
# PRN) of WORK_DIR.
strace_wrapper() {
    local how=$1 call=$2 file=$3 n=$4 work name inject
    work=$(realpath "$WORK_DIR")
    name=N1210086.$file
    [ "$file" = PRN ] && name=TALLYNET.PRN
    # The disk writes its files' pieces at their offsets; the printer is written in turn.
    [ "$call" = write ] && [ "$file" != PRN ] && call=pwrite64
    inject="$call:signal=SIGKILL:when=$n"
    [ "$how" = full ] && inject="$call:error=ENOSPC:when=$n"
    echo "strace -f -qq -o /dev/null -P ./$name -P $work/$name -e trace=write,pwrite64,fsync -e inject=$inject"
}
# The wrapper that tears the Nth write to the file ending in .FILE (JNL, LOG, PRN) in half
# and kills the program inside it.
tear_wrapper() {
    [ -n "${TEAR_WRITE_LIBRARY:-}" ] || fail "TEAR_WRITE_LIBRARY names no library"
    echo "env LD_PRELOAD=$E2E_FAKETIME_LIB:$TEAR_WRITE_LIBRARY TEAR_WRITE_FILE=.$1 TEAR_WRITE=$2"
}

# Carries the net on after an end, in WORK_DIR: the program started with the arguments given
# after the text its start puts in the log, the printer answered as in the whole run, and the
# rest of the script played to NET CLOSED. The lists and roster pages must be the whole run's,
# and the log the whole run's with exactly that text inserted where the end fell.
resume_and_finish() {
    local how=$1 inserted=$2 j o from i p cap count=${#actions[@]}
    shift 2
    j=$(journal_events)
    # The first operation whose events the journal does not hold whole is done again.
    for ((o = 0; o < ${#ops[@]}; o++)); do [ "${events_after[o]}" -ge "$j" ] && break; done
    from=${ops[o]}
    [ "$j" -lt "${events_after[0]}" ] && from=${ops[0]}
    journal_whole_lines "$(journal_of)" >"$WORK_DIR/../journal.before"
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    E2E_WRAPPER= start_program "$@"
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys "$KILL_NET_PRINTER"
    wait_for_text "$KILL_NET_PROMPT"
    p=$(($(file_size "$(log_of)") - ${#inserted}))
    tail -c "${#inserted}" "$(log_of)" | cmp -s - <(printf '%s' "$inserted") ||
        fail "$how: the log, carried on, does not end in the records of its start"
    for ((i = from; i < ${ops[first_capture_op]}; i++)); do send_action "${actions[i]}"; done
    wait_for_file_size "$(log_of)" "$((size_after[first_capture_op - 1] + ${#inserted}))"
    for ((i = ${ops[first_capture_op]} > from ? ${ops[first_capture_op]} : from; i < count; i++)); do
        send_action "${actions[i]}"
        wait_action "${actions[i]}" || fail "$how: the run carried on ended at \"${actions[i]}\""
        if is_capture "$((i + 1))"; then
            cap="$WORK_DIR/../screen.$((i + 1))"
            screen_text >"$cap"
            cmp -s "$cap" "$E2E_TMP/whole.screen.$((i + 1))" ||
                { diff "$E2E_TMP/whole.screen.$((i + 1))" "$cap" >&2; fail "$how: the screen after action $((i + 1)) differs"; }
        fi
    done
    send_keys Q
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "$how: the run carried on ended with status $EXIT_CODE"
    { head -c "$p" "$E2E_TMP/whole.LOG"; printf '%s' "$inserted"; tail -c +"$((p + 1))" "$E2E_TMP/whole.LOG"; } \
        >"$WORK_DIR/../expected.LOG"
    cmp -s "$(log_of)" "$WORK_DIR/../expected.LOG" ||
        { diff <(tr -d '\r' <"$WORK_DIR/../expected.LOG") <(tr -d '\r' <"$(log_of)") >&2; fail "$how: the log differs from the whole run's with the records of its start inserted"; }
    [ "$(grep -c -F '* NET RESUMED' "$(log_of)")" = 1 ] || fail "$how: not exactly one resumed record"
    # What the journal held is kept as it was, the net carried on after it.
    cmp -s <(head -c "$(wc -c <"$WORK_DIR/../journal.before")" "$(journal_of)") "$WORK_DIR/../journal.before" ||
        fail "$how: the journal, carried on, does not begin with the whole lines it held"
}

# Runs each point (the arguments after the function and how many run at once) through the
# function, side by side, each in a subshell with its own directory (E2E_TMP/pN/work, fresh
# from fresh_net_directory), tmux server and exit file; fails naming the points that failed.
run_points() {
    local point_function=$1 parallel=$2 point running=0 failed=0 n=0 i
    shift 2
    local points=("$@")
    for point in "${points[@]}"; do
        n=$((n + 1))
        (
            E2E_SOCKET="$E2E_SOCKET-p$n"
            WORK_DIR="$E2E_TMP/p$n/work"
            E2E_EXIT_FILE="$E2E_TMP/p$n/exit_code"
            export KEEP_STATUS_FILE="$E2E_TMP/p$n/status_after_hang_up"
            trap 'tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true' EXIT
            mkdir -p "$E2E_TMP/p$n"
            fresh_net_directory
            "$point_function" "$point"
        ) >"$E2E_TMP/point.$n.out" 2>&1 &
        running=$((running + 1))
        if [ "$running" -ge "$parallel" ]; then
            wait -n || failed=$((failed + 1))
            running=$((running - 1))
        fi
    done
    while [ "$running" -gt 0 ]; do
        wait -n || failed=$((failed + 1))
        running=$((running - 1))
    done
    if [ "$failed" -gt 0 ]; then
        for ((i = 1; i <= n; i++)); do
            grep -q '^FAIL' "$E2E_TMP/point.$i.out" && { echo "== point ${points[i - 1]}"; cat "$E2E_TMP/point.$i.out"; }
        done >&2
        fail "$failed of ${#points[@]} points failed"
    fi
    return 0
}
