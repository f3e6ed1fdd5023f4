#!/bin/bash
# A net carried on by "tallynet resume" after the program's end at any point: a scripted net
# of some fifty journalled events (check-ins with traffic in all three lists, roger batches,
# handling from each list, added traffic, closed stations, a corrected callsign, comments) is
# run once whole; then again and again, each time ended at another point: SIGKILL after an
# action and in the middle of typing, SIGKILL by strace as the program enters the write or
# the sync of the journal or of the log, a disk full (ENOSPC) on either write, a hang-up and
# SIGTERM inside an operation, a journal write torn in half and killed there. After each end,
# "tallynet resume" and the rest of the same script to NET CLOSED give the whole run's log
# with exactly one "* NET RESUMED" line inserted where the end fell, and the three traffic lists and the roster pages on screen are
# the whole run's. The points run in parallel, each in its own directory and tmux server.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v strace >/dev/null || fail "strace is not installed; this test needs it (apt-get install strace)"

resumed=$'* NET RESUMED  100837Z\r\n'
parallel=${KILL_RESUME_PARALLEL:-10}

build_kill_net N
fresh_net_directory
start_fresh
play_whole_kill_net

# One point: kill-wait K, kill-at-once K, hang-up K, SIGTERM K, or strace-CALL-FILE-N and
# full-FILE-N (ENOSPC on the Nth write of the file), tear N (the Nth journal write torn).
run_point() {
    local kind=${1%%:*} arg=${1#*:} how=$1 call file n
    case $kind in
    kill-wait | kill-at-once | SIGTERM)
        start_fresh
        run_to "$arg" "$([ "$kind" = kill-at-once ] && echo at-once || echo wait)"
        if [ "$kind" = kill-at-once ]; then sleep 0.0$((RANDOM % 9 + 1)); fi
        kill "-$([ "$kind" = SIGTERM ] && echo TERM || echo KILL)" "$(program_pid)"
        wait_for_exit ;;
    hang-up)
        E2E_HANG_UP=1 start_fresh "$HANG_UP_WRAPPER"
        run_to "$arg" wait
        hang_up_and_wait ;;
    strace | full)
        IFS=- read -r call file n <<<"$arg"
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
        start_fresh "$(strace_wrapper "$kind" "$call" "$file" "$n")"
        run_to_kill 0
        if [ "$kind" = full ]; then
            [[ "$(screen_text)" == *"N1210086.$file: disk full"* ]] || fail "$how: the disk full was not reported naming N1210086.$file"
        fi ;;
    tear)
        start_fresh "$(tear_wrapper JNL "$arg")"
        run_to_kill 0
        [ "$(tail -c 1 "$(journal_of)" | od -An -c | tr -d ' ')" != '\n' ] || fail "$how: the journal's last line is whole" ;;
    esac
    [ -e "$(journal_of)" ] || fail "$how: no journal"
    [ "$EXIT_CODE" != 0 ] || fail "$how: the program ended with status 0"
    resume_and_finish "$how" "$resumed" resume
    [ "$kind" != tear ] || [ -s "$WORK_DIR/N1210086.JNL.torn" ] || fail "$how: the torn bytes are not kept"
}

points=()
# SIGKILL after an action and in the middle of typing, spread over the operations.
for ((n = 0; n < 20; n++)); do
    k=$((${ops[0]} + 1 + n * (${ops[last_kill_op]} - ${ops[0]} - 1) / 19))
    if [ $((n % 3)) = 2 ]; then points+=("kill-at-once:$k"); else points+=("kill-wait:$k"); fi
done
# SIGKILL by strace as the program enters the journal's and the log's writes and syncs.
for ((n = 0; n < 30; n++)); do
    m=$((2 + n * (kill_events - 3) / 29))
    l=$((2 + n * (log_writes - 3) / 29))
    case $((n % 4)) in
    0) points+=("strace:write-JNL-$m") ;;
    1) points+=("strace:fsync-JNL-$m") ;;
    2) points+=("strace:write-LOG-$l") ;;
    3) points+=("strace:fsync-LOG-$l") ;;
    esac
done
kill_points=${#points[@]}
for k in "${inside[0]}" "${inside[${#inside[@]} / 2]}"; do points+=("hang-up:$k" "SIGTERM:$k"); done
points+=("full:write-JNL-20" "full:write-LOG-30")
# A write to the journal torn in half: resumed without a hand edit, the torn line cut off.
points+=("tear:3" "tear:$((kill_events / 2))")

run_points run_point "$parallel" "${points[@]}"
echo "$kill_points kills ($((kill_points - 20)) by strace inside the journal's and the log's writes and syncs)," \
    "4 hang-ups and SIGTERMs, 2 full disks and 2 torn journal writes, each resumed to NET CLOSED with the whole run's log," \
    "over $total_events journalled events"
