#!/bin/bash
# The take-over after the net control station's program dies: the resume kill suite's
# scripted net (some fifty journalled events, the printer on-line) followed over ssh (a real
# sshd) into a mirror, the station killed with SIGKILL at thirty points: after an action and
# while keys are still arriving, by strace as it enters the journal's write, the journal's
# sync, the log's write (the event synced in the journal alone), the log's sync and the
# printer's write, and inside the journal's, the log's and the printer's writes, torn in half.
# Each time the mirror must hold every whole line of the station's journal and nothing more,
# and its log the whole run's up to there; it is then taken over with "resume --ncs K2REL" and
# the rest of the script run there to NET CLOSED. The mirror's log is then the uninterrupted
# run's log with exactly the resumed and the relief station's records inserted where the kill
# fell, and its lists and roster pages are the whole run's.
#
# The thirty points are dealt out to several runs (the second argument, "2/3": the second
# of three), each with its own sshd, so that they run side by side; a run's points run in
# parallel too, each with its own directories and tmux servers.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/follow_lib.sh"
command -v strace >/dev/null || fail "strace is not installed; this test needs it (apt-get install strace)"

share=${2:-1/1}
parallel=${KILL_FOLLOW_PARALLEL:-5}
taken_over=$'* NET RESUMED  100837Z\r\n* NET CONTROL STATION - K2REL  100837Z\r\n'

build_kill_net Y
fresh_net_directory
start_fresh
play_whole_kill_net

# Waits until the mirror's journal is the station's whole lines, the line a kill tore left out.
wait_for_mirror() {
    local tries=200
    until cmp -s "$1/N1210086.JNL" <(journal_whole_lines "$WORK_DIR/N1210086.JNL"); do
        [ "$tries" -gt 0 ] || fail "$how: the mirror's journal is not the station's: $(diff \
            <(journal_whole_lines "$WORK_DIR/N1210086.JNL") "$1/N1210086.JNL" | head -5)"
        sleep 0.05
        tries=$((tries - 1))
    done
}

# The mirror's log is the whole run's up to its end. It is the station's where the kill left
# that in step with its journal (in_step yes); it holds more than the station's whole lines
# where the kill fell before or inside the log's write of an event the journal held (ahead),
# and at least those lines where the kill may have fallen anywhere (no).
check_mirror_log() {
    local mirror_log=$1/N1210086.LOG station_log=$WORK_DIR/N1210086.LOG in_step=$2 size whole
    size=$(file_size "$mirror_log")
    whole=$(journal_whole_lines "$station_log" | wc -c)
    cmp -s "$mirror_log" <(head -c "$size" "$E2E_TMP/whole.LOG") ||
        fail "$how: the mirror's log is not the whole run's up to its end"
    case $in_step in
    yes) cmp -s "$mirror_log" "$station_log" || fail "$how: the mirror's log is not the station's" ;;
    ahead) [ "$size" -gt "$whole" ] || fail "$how: the mirror's log lacks the event the station's log lacks" ;;
    no) [ "$size" -ge "$whole" ] || fail "$how: the mirror's log is shorter than the station's" ;;
    esac
}

# One point: kill-wait:K or kill-at-once:K (SIGKILL once action K is done, or while the keys
# up to it still arrive), strace:CALL-FILE-N (SIGKILL as the station enters the Nth CALL on
# the file) or tear:FILE-N (the Nth write to the file torn in half, the station killed inside
# it); FILE is JNL, LOG or PRN.
take_over_point() {
    local how=$1 kind=${1%%:*} arg=${1#*:} call file n wrapper='' in_step=yes
    local station=$WORK_DIR mirror=$WORK_DIR/../mirror
    FOLLOWER_SOCKET="$E2E_SOCKET-follower" FOLLOWER_DIR=$WORK_DIR/../follower FOLLOWER_EXIT=$WORK_DIR/../follower_exit
    trap 'tmux -L "$FOLLOWER_SOCKET" kill-server 2>/dev/null || true; tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true' EXIT
    mkdir -p "$mirror" "$FOLLOWER_DIR"
    cp "$station/TALLYNET.CFG" "$mirror/"
    cp "$station/TALLYNET.CFG" "$FOLLOWER_DIR/"
    case $kind in
    strace)
        IFS=- read -r call file n <<<"$arg"
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
        wrapper=$(strace_wrapper kill "$call" "$file" "$n")
        case $call-$file in write-LOG) in_step=ahead ;; fsync-JNL) in_step=no ;; esac ;;
    tear)
        IFS=- read -r file n <<<"$arg"
        wrapper=$(tear_wrapper "$file" "$n")
        [ "$file" != LOG ] || in_step=ahead ;;
    kill-at-once) in_step=no ;;
    esac
    start_fresh "$wrapper"
    run_to "${ops[0]}" wait
    on_follower start_program follow "127.0.0.1:$(realpath "$station")" --mirror "$(realpath "$mirror")" \
        --ssh "$SSH_COMMAND"
    on_follower wait_for_text "LINK UP"
    case $kind in
    kill-wait | kill-at-once)
        run_to "$arg" "$([ "$kind" = kill-at-once ] && echo at-once || echo wait)" "${ops[0]}"
        if [ "$kind" = kill-at-once ]; then sleep 0.0$((RANDOM % 9 + 1)); fi
        kill -KILL "$(program_pid)"
        wait_for_exit ;;
    *) run_to_kill "${ops[0]}" ;;
    esac
    [ "$EXIT_CODE" != 0 ] || fail "$how: the station ended with status 0"
    if [ "$kind" = tear ]; then
        local torn=$station/N1210086.$file
        [ "$file" != PRN ] || torn=$station/TALLYNET.PRN
        [ "$(tail -c 1 "$torn" | od -An -c | tr -d ' ')" != '\n' ] || fail "$how: $(basename "$torn") does not end torn"
    fi
    wait_for_mirror "$mirror"
    on_follower send_keys Q
    on_follower wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "$how: the follower ended with status $EXIT_CODE"
    cmp -s "$mirror/N1210086.JNL" <(journal_whole_lines "$station/N1210086.JNL") ||
        fail "$how: the mirror's journal changed as the follower ended"
    check_mirror_log "$mirror" "$in_step"
    WORK_DIR=$mirror
    resume_and_finish "$how" "$taken_over" resume --ncs K2REL
}

# The thirty points, spread over the operations the suite kills in; the Nth write or sync
# counts from the net's opening, so each N lies past the follower's start.
spread() {   # the Kth of COUNT numbers from FIRST to LAST
    echo $(($3 + $1 * ($4 - $3) / ($2 - 1)))
}
points=()
for ((k = 0; k < 6; k++)); do points+=("kill-wait:$(spread "$k" 6 $((${ops[0]} + 1)) "${ops[last_kill_op]}")"); done
for ((k = 0; k < 4; k++)); do points+=("kill-at-once:$(spread "$k" 4 $((${ops[0]} + 3)) $((${ops[last_kill_op]} - 2)))"); done
for ((k = 0; k < 4; k++)); do points+=("strace:write-JNL-$(spread "$k" 4 3 "$kill_events")"); done
for ((k = 0; k < 3; k++)); do points+=("tear:JNL-$(spread "$k" 3 4 $((kill_events - 1)))"); done
for ((k = 0; k < 2; k++)); do points+=("strace:fsync-JNL-$(spread "$k" 2 5 $((kill_events - 2)))"); done
for ((k = 0; k < 4; k++)); do points+=("strace:write-LOG-$(spread "$k" 4 3 "$log_writes")"); done
for ((k = 0; k < 3; k++)); do points+=("tear:LOG-$(spread "$k" 3 4 $((log_writes - 1)))"); done
points+=("strace:fsync-LOG-$((log_writes / 2))")
for ((k = 0; k < 2; k++)); do points+=("strace:write-PRN-$(spread "$k" 2 6 $((log_writes - 2)))"); done
points+=("tear:PRN-$((log_writes / 2 + 1))")
[ "${#points[@]}" = 30 ] || fail "the suite lists ${#points[@]} points, not 30"

# This run's share of them: every Mth, from the Nth on (N/M).
mine=()
for ((k = ${share%/*} - 1; k < ${#points[@]}; k += ${share#*/})); do mine+=("${points[k]}"); done
start_sshd
run_points take_over_point "$parallel" "${mine[@]}"
echo "${#mine[@]} of the ${#points[@]} points (${mine[*]}) taken over and finished with the whole run's" \
    "log, over $total_events journalled events"
