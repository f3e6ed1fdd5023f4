#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) into build-fuzz,
# replays every regression input and seed, then fuzzes each target for a while, starting from
# its seeds and from what earlier runs of this build directory found. Prints the executions
# per target; any finding fails the run and is left in build-fuzz/findings/ to become a
# regression input (fuzz/regressions/<target>/).
#     fuzz/run.sh                               # CI: about two minutes in all
#     SECONDS_PER_TARGET=3600 fuzz/run.sh       # a longer hunt, an hour per target
#     fuzz/run.sh screen_flow member_file       # only these targets
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/packages.sh
need_packages fuzz/run.sh build fuzz
targets=(configuration member_file log_item line_entry numeric key_decoder screen_flow journal
    report_log terminal_painter member_csv round_trip licence_line)
[ "$#" -gt 0 ] && targets=("$@")
seconds=${SECONDS_PER_TARGET:-16}
build=build-fuzz

# -O1 with line tables only, as libFuzzer's own examples build: the findings' reports name
# file and line, and the build takes about half the time it takes at -O2 with full debugging
# data.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
    -DTALLYNET_TESTS=OFF -DTALLYNET_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

shopt -s nullglob
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

# One target: its regression inputs and seeds replayed, then fuzzed. Its verdict line goes to
# its findings folder, so that targets run side by side print in their order.
fuzz_target() {
    local target=$1
    local program="$build/fuzz/${target}_fuzz"
    local corpus="$build/corpus/$target" findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    # The regression inputs and seeds first: each must pass as it stands.
    local known=() dir runs
    for dir in "fuzz/regressions/$target" "fuzz/seeds/$target"; do
        [ -d "$dir" ] && known+=("$dir"/*)
    done
    if [ "${#known[@]}" -gt 0 ] && ! "$program" -runs=1 "${known[@]}" >"$findings/replay.log" 2>&1; then
        echo "$target: a regression input or seed fails; see $findings/replay.log" >"$findings/verdict"
        return 1
    fi
    if "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/seeds/$target" >"$findings/run.log" 2>&1; then
        runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$findings/run.log")
        echo "$target: $runs executions in $seconds s, no finding" >"$findings/verdict"
    else
        echo "$target: FINDING; see $findings/run.log and the input in $findings/" >"$findings/verdict"
        return 1
    fi
}

# As many targets at once as there are cores: each fuzzes on one core for its time, so the
# run takes the same fuzzing in a fraction of the time; at most eight, to bound the memory.
jobs_at_once=$(nproc)
[ "$jobs_at_once" -gt 8 ] && jobs_at_once=8
status=0
running=0
for target in "${targets[@]}"; do
    rm -f "$build/findings/$target/verdict"
    if [ "$running" -ge "$jobs_at_once" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    fuzz_target "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
for target in "${targets[@]}"; do
    cat "$build/findings/$target/verdict" 2>/dev/null || { echo "$target: no verdict"; status=1; }
done
exit "$status"
