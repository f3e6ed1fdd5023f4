#!/bin/bash
# The net report's speed beside awk reading the same bytes, in one run: `report`,
# `report --ics309` and `report --totals` over a log of many nets (with its journal beside
# it, then without), and `report --totals` over many logs of one net each (with journals);
# each with its wall time, its ratio to `awk '{n++} END {print n}'` over the same files and
# its largest resident memory.
#     bench/report_speed.sh [MEGABYTES [LOGS]]   (default 100 and 1000)
# Needs the build with -DTALLYNET_BENCH=ON (build/bench/report_files) and build/tallynet.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
megabytes=${1:-100}
logs=${2:-1000}
bin=${TALLYNET:-$repo/build/tallynet}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$repo/build/bench/report_files" "$work" "$megabytes" "$logs"
big=$work/big/N1000000.LOG
mkdir "$work/bare"
cp "$big" "$work/bare/N1000000.LOG"
bare=$work/bare/N1000000.LOG

# Best of three: wall seconds (read from the shell's clock in microseconds, as awk takes
# a few hundredths of a second) and largest resident kilobytes.
measure() {
    local best="" rss=0 i start end seconds kb
    for i in 1 2 3; do
        start=$EPOCHREALTIME
        /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
            cat "$work/err" >&2
            return 1
        }
        end=$EPOCHREALTIME
        seconds=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')
        read -r kb <"$work/time"
        if [ -z "$best" ] || awk "BEGIN {exit !($seconds < $best)}"; then best=$seconds; fi
        ((kb > rss)) && rss=$kb
    done
    echo "$best $rss"
}

row() {
    local name=$1 awk_seconds=$2
    shift 2
    read -r seconds kb < <(measure "$@")
    awk -v n="$name" -v s="$seconds" -v a="$awk_seconds" -v kb="$kb" \
        'BEGIN {printf "%-34s %8.4f s %7.1f x awk %8.1f MB\n", n, s, (a > 0 ? s / a : 0), kb / 1024}'
}

awk_of() { measure awk '{n++} END {print n}' "$@" | cut -d' ' -f1; }

big_bytes=$(stat -c %s "$big")
jnl_bytes=$(stat -c %s "${big%.LOG}.JNL")
echo "log $((big_bytes >> 20)) MB, its journal $((jnl_bytes >> 20)) MB; $logs logs of one net"
awk_log=$(awk_of "$bare")
awk_both=$(awk_of "$big" "${big%.LOG}.JNL")
awk_many=$(cd "$work/many" && awk_of ./*)
printf '%-34s %8.4f s\n' "awk over the log" "$awk_log" "awk over log and journal" "$awk_both" \
    "awk over the $logs logs and journals" "$awk_many"
row "report (log alone)" "$awk_log" "$bin" report "$bare"
row "report --ics309 (log alone)" "$awk_log" "$bin" report --ics309 "$bare"
row "report --totals (log alone)" "$awk_log" "$bin" report --totals "$bare"
row "report (with journal)" "$awk_both" "$bin" report "$big"
row "report --ics309 (with journal)" "$awk_both" "$bin" report --ics309 "$big"
row "report --totals (with journal)" "$awk_both" "$bin" report --totals "$big"
(cd "$work/many" && row "report --totals ($logs logs)" "$awk_many" "$bin" report --totals ./*.LOG)
