#!/bin/bash
# A member file rewritten by file maintenance is, after any end of the program, the old file
# or the new one, byte for byte. One maintenance operation (the second argument: edit, add
# or delete) is run once whole under strace, which lists every call that opens, writes,
# syncs, closes, renames or removes the member file, its copy or the directory. Then the
# operation is run again and again, each time killed by strace with SIGKILL as it enters
# another of those calls (writing the copy, its sync, the rename, the directory's sync, ...),
# killed with SIGKILL after each of its steps, and ended by a hang-up (its tmux session
# killed) and SIGTERM in the middle of its typing and as it ends, and sent SIGTERM by strace
# as it enters each of the calls. After each end the member
# file is the old one or the new one and the exit status is not 0; a later run on the same
# directory edits the file as on a directory that was never interrupted, and leaves no
# temporary file behind.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
operation=${2:?usage: $0 path/to/tallynet edit|add|delete}
command -v strace >/dev/null || fail "strace is not installed; this test needs it (apt-get install strace)"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"
members="$WORK_DIR/N31ABC.DAT"
work=$(realpath "$WORK_DIR")

# "keys|text[|gone]" as in the kill suite: the keys, the text that shows them handled and a
# text that is gone by then.
menu=("F|Selection:")
case $operation in
edit) actions=("${menu[@]}" "E|Net Designator <31ABC> ?" "31ABC~Enter|Member Callsign To Edit:"
    "K5XYZ~Enter|Which Item To Replace ?" "N|NEW Name: ?" "BARNEY~Enter|BARNEY"
    "Enter|Member Callsign To Edit:|Which Item To Replace" "Enter|Selection:|Member Callsign To Edit:") ;;
add) actions=("${menu[@]}" "A|Net Designator <31ABC> ?" "31ABC~Enter|Callsign:     <ENTER> = Done ?"
    "W9NEW~Enter|Name: ?" "DAVE~Enter|Location: ?" "RIVERSIDE~Enter|State/ZIP ?"
    "QT 45678~Enter|Callsign:     <ENTER> = Done ?|State/ZIP" "Enter|Selection:|Callsign:") ;;
delete) actions=("${menu[@]}" "D|Net Designator <31ABC> ?" "31ABC~Enter|Member Callsign To DELETE:"
    "N0QQQ~Enter|Is This The Member To DELETE ?  <Y/N>"
    "Y|Member Callsign To DELETE:|Is This The Member To DELETE" "Enter|Selection:|Member Callsign To DELETE:") ;;
*) fail "unknown operation $operation" ;;
esac
actions+=("M|<R>un NCS Program")
count=${#actions[@]}
# The later run: K5XYZ's name edited once more.
later=("${menu[@]}" "E|Net Designator <31ABC> ?" "31ABC~Enter|Member Callsign To Edit:"
    "K5XYZ~Enter|Which Item To Replace ?" "N|NEW Name: ?" "LATER~Enter|LATER"
    "Enter|Member Callsign To Edit:|Which Item To Replace" "Enter|Selection:|Member Callsign To Edit:"
    "M|<R>un NCS Program")

# Runs the actions given by name, each awaited; gives false when the program ends first.
run_actions() {
    local -n list=$1
    local action
    for action in "${list[@]}"; do
        send_action "$action"
        wait_action "$action" || return 1
    done
}

fresh_start() {   # the member file to start from, then a wrapper for the program
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    rm -f "$WORK_DIR"/*
    cp "$1" "$members"
    printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
    # A sanitizer build's leak check cannot run under strace.
    local asan=${ASAN_OPTIONS-}
    [[ "${2:-}" == strace* ]] && export ASAN_OPTIONS="${asan:+$asan:}detect_leaks=0"
    E2E_WRAPPER=${2:-} start_program
    if [ -n "$asan" ]; then ASAN_OPTIONS=$asan; else unset ASAN_OPTIONS; fi
    reach_main_menu
}
quit_program() {
    send_keys Q
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "$1: \"Q\" ended the program with status $EXIT_CODE"
}

# The calls that strace watches: those on the member file and its copy, named as the
# program names them and as their descriptors resolve, and those on the directory.
watched=(-P ./N31ABC.DAT -P ./N31ABC.DAT.new -P "$work/N31ABC.DAT" -P "$work/N31ABC.DAT.new"
    -P . -P "$work" -e trace=openat,open,creat,write,pwrite64,writev,fsync,fdatasync,close,rename,renameat,renameat2,unlink,unlinkat,ftruncate)

# The whole run, traced: the old and new files and the calls in order.
cp "$examples/N31ABC.DAT" "$E2E_TMP/old.DAT"
fresh_start "$E2E_TMP/old.DAT" "strace -f -qq -o $E2E_TMP/trace ${watched[*]}"
run_actions actions || fail "the whole run ended early"
quit_program "the whole run"
cp "$members" "$E2E_TMP/new.DAT"
cmp -s "$E2E_TMP/old.DAT" "$E2E_TMP/new.DAT" && fail "the $operation changed nothing in the member file"
grep -q 'rename("./N31ABC.DAT.new", "./N31ABC.DAT")' "$E2E_TMP/trace" ||
    fail "the whole run did not replace the member file by its copy"
mapfile -t calls < <(sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p' "$E2E_TMP/trace")
[ "${#calls[@]}" -gt 0 ] || fail "strace saw no call on the member file"

# The later run from the old file and from the new one.
for from in old new; do
    fresh_start "$E2E_TMP/$from.DAT"
    run_actions later || fail "the later run on the $from file ended early"
    quit_program "the later run on the $from file"
    cp "$members" "$E2E_TMP/later-$from.DAT"
done

# After an end: the file old or new; then the later run works on the directory as it is.
check_after() {
    local how=$1 state
    [ "$EXIT_CODE" != 0 ] || fail "$how: the program ended with status 0"
    if cmp -s "$members" "$E2E_TMP/old.DAT"; then
        state=old
    elif cmp -s "$members" "$E2E_TMP/new.DAT"; then
        state=new
    else
        od -A d -c "$members" | tail -n 5 >&2
        fail "$how: the member file is neither the old one nor the new one"
    fi
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    E2E_WRAPPER= start_program
    reach_main_menu
    run_actions later || fail "$how: the later run ended early"
    quit_program "$how: the later run"
    cmp -s "$members" "$E2E_TMP/later-$state.DAT" ||
        fail "$how: the later run on the $state file did not give what it gives on a whole one"
    local left
    left=$(cd "$WORK_DIR" && ls | grep -v -x -e N31ABC.DAT -e TALLYNET.CFG || true)
    [ -z "$left" ] || fail "$how: files left behind after the later run: $left"
    intact=$((intact + 1))
}

intact=0 ends=0
declare -A seen
for call in "${calls[@]}"; do
    seen[$call]=$((${seen[$call]:-0} + 1))
    how="killed entering $call #${seen[$call]}"
    fresh_start "$E2E_TMP/old.DAT" \
        "strace -f -qq -o /dev/null ${watched[*]} -e inject=$call:signal=SIGKILL:when=${seen[$call]}"
    run_actions actions && fail "$how: the program was not killed"
    wait_for_exit
    [ "$EXIT_CODE" = 137 ] || fail "$how: the program ended with status $EXIT_CODE, not by the kill"
    check_after "$how"
    ends=$((ends + 1))
done
inside=$ends

# SIGTERM as it enters each call: the program ends on it with the file old or new and takes
# its copy away, whatever it was doing.
seen=()
terms=0
for call in "${calls[@]}"; do
    seen[$call]=$((${seen[$call]:-0} + 1))
    how="SIGTERM entering $call #${seen[$call]}"
    fresh_start "$E2E_TMP/old.DAT" \
        "strace -f -qq -o /dev/null ${watched[*]} -e inject=$call:signal=SIGTERM:when=${seen[$call]}"
    run_actions actions && fail "$how: the program did not end on it"
    wait_for_exit
    [ ! -e "$members.new" ] || fail "$how: the copy of the member file was left behind"
    check_after "$how"
    ends=$((ends + 1)) terms=$((terms + 1))
done

# Ends the run during action k, after awaiting it or at once, the given way.
end_at() {
    local k=$1 settle=$2 how=$3 i wrapper=
    [ "$how" = hang-up ] && wrapper=$HANG_UP_WRAPPER
    rm -f "$KEEP_STATUS_FILE"
    E2E_HANG_UP=$([ "$how" = hang-up ] && echo 1 || echo 0) fresh_start "$E2E_TMP/old.DAT" "$wrapper"
    for ((i = 0; i < k - 1; i++)); do
        send_action "${actions[i]}"
        wait_action "${actions[i]}" || fail "$how at action $k: the run ended early"
    done
    send_action "${actions[k - 1]}"
    [ "$settle" = wait ] && { wait_action "${actions[k - 1]}" || fail "$how at action $k: the run ended early"; }
    case $how in
    SIGKILL | SIGTERM) kill "-${how#SIG}" "$(program_pid)"; wait_for_exit ;;
    hang-up)
        hang_up_and_wait ;;
    esac
    check_after "$how at action $k"
    ends=$((ends + 1))
}
for ((k = 2; k < count; k++)); do end_at "$k" at-once SIGKILL; done
last=$((count - 1))   # the Enter that ends the operation and rewrites the file
for how in hang-up SIGTERM; do
    end_at 4 wait "$how"
    end_at "$last" at-once "$how"
done
echo "$operation: $intact of $ends ends left the member file intact, $inside of them killed and" \
    "$terms terminated inside the rewrite's calls (${#calls[@]} calls watched)"
