#!/bin/bash
# What `report --totals` asks of the system for each small log it reads, beside awk over the
# same files: the calls of each kind a log (a log of one net with its journal), counted by
# strace over many logs less those over one, so that what the start-up asks once is left
# out; then the fixed start: the CPU time of the report over one log, of `tallynet
# --version` (the program loaded and nothing read) and of awk over the same log.
#     bench/report_syscalls.sh [LOGS]   (default 1000)
# Needs the build with -DTALLYNET_BENCH=ON (build/bench/report_files) and build/tallynet.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
logs=${1:-1000}
bin=${TALLYNET:-$repo/build/tallynet}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$repo/build/bench/report_files" "$work" 1 "$logs"
cd "$work/many"
logs_here=(./*.LOG)
first=${logs_here[0]}

# The calls of each kind, "name count" a line, of the command run under strace.
calls() {
    strace -f -c -o "$work/strace" "$@" >/dev/null 2>&1
    # "% time, seconds, usecs/call, calls, [errors,] syscall": the calls are the fourth.
    awk '$4 ~ /^[0-9]+$/ && $NF ~ /^[a-z_0-9]+$/ && $NF != "total" {print $NF, $4}' \
        "$work/strace" | sort -k1,1
}

# Calls a log: those over all the logs less those over the first alone, shared out.
per_log() {
    local name=$1
    shift
    calls "$@" ./*.LOG >"$work/many.calls"
    calls "$@" "$first" >"$work/one.calls"
    join -a 1 -e 0 -o 0,1.2,2.2 "$work/many.calls" "$work/one.calls" |
        awk -v n="$logs" -v who="$name" \
            '{d = ($2 - $3) / (n - 1); if (d >= 0.05) printf "%-10s %-12s %6.2f a log\n", who, $1, d}'
}

per_log_awk() {
    # awk reads each log and its journal: the same files the report opens.
    calls awk '{n++} END {print n}' ./* >"$work/many.calls"
    calls awk '{n++} END {print n}' "$first" "${first%.LOG}.JNL" >"$work/one.calls"
    join -a 1 -e 0 -o 0,1.2,2.2 "$work/many.calls" "$work/one.calls" |
        awk -v n="$logs" '{d = ($2 - $3) / (n - 1); if (d >= 0.05) printf "%-10s %-12s %6.2f a log\n", "awk", $1, d}'
}

echo "system calls for each of $logs logs of one net with its journal"
per_log report "$bin" report --totals
per_log_awk

# CPU milliseconds (user and system) a run, the mean of many runs.
cpu_ms() {
    local runs=200 i times
    times=$(
        TIMEFORMAT='%U %S'
        { time for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1; done; } 2>&1
    )
    awk -v t="$times" -v n="$runs" 'BEGIN {split(t, s, " "); printf "%.2f", (s[1] + s[2]) * 1000 / n}'
}

echo "fixed start, CPU ms a run (one log of one net with its journal)"
printf '%-34s %6s ms\n' "report --totals over one log" "$(cpu_ms "$bin" report --totals "$first")" \
    "tallynet --version" "$(cpu_ms "$bin" --version)" \
    "awk over the log and its journal" "$(cpu_ms awk '{n++} END {print n}' "$first" "${first%.LOG}.JNL")"
