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
E2E_TARGET="=e2e:"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tallynet-e2e-$E2E_NAME.XXXXXX")
# The program's working directory; the exit code file lies beside it, not in it.
WORK_DIR="$E2E_TMP/work"
E2E_EXIT_FILE="$E2E_TMP/exit_code"
# The clock the program sees; "@" lets it run on from there instead of standing still.
E2E_FAKETIME=${E2E_FAKETIME-"@2026-12-22 14:37:00"}
EXIT_CODE=  # set by wait_for_exit
mkdir "$WORK_DIR"

e2e_cleanup() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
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

# Starts the program in the working directory with the given arguments. The pane first
# holds a placeholder so that its size is fixed before the program looks at it; the pane
# stays after the program ends so that its last screen can be read.
start_program() {
    require_tools
    local tmux=(tmux -L "$E2E_SOCKET")
    "${tmux[@]}" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$WORK_DIR" 'sleep 3600'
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
