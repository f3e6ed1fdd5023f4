#!/bin/bash
# Measures the processor instructions the program spends per key, under callgrind, over the
# scripted net of 20 check-ins of terminal_traffic.sh (every key from the main menu to the
# main menu after the net is closed). The instructions of a run that only starts and quits
# are taken off, so that what is left is the keys' own work: reading, the screens, the log
# and the painting. The net runs twice: as it is, and with --check-in-aids (the aid line
# worked out at every key of the callsign prompt). With LICENCE_DB naming a licence database
# (build-bench/bench/licence_bench --keep DIR makes one of the real size: DIR/licences.sqlite)
# it runs a third time with the aids asking that database for every non-member typed.
# Prints the figures; fails above 25000 instructions per key.
#     [LICENCE_DB=FILE] bench/key_instructions.sh [path/to/tallynet]
# E2E_KEEP_TMUX=0 measures a terminal that does not erase in the background colour.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-"$repo/build/tallynet"}
limit=25000
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }

E2E_FAKETIME=""
. "$repo/tests/e2e/lib.sh" "$bin"
callgrind="valgrind --tool=callgrind --callgrind-out-file=$E2E_TMP/callgrind.%p"

# The instructions counted in one callgrind output file.
instructions_of() {
    awk '/^(summary|totals):/ { print $2; exit }' "$1"
}

# A run that only starts and quits.
cp "$repo/examples/TALLYNET.CFG" "$repo/examples/N31ABC.DAT" "$WORK_DIR/"
E2E_WRAPPER=$callgrind start_program
wait_for_text "<Q>uit To MSDOS" 60
sleep 1
send_keys Q
wait_for_exit 60
baseline=$(instructions_of "$(ls "$E2E_TMP"/callgrind.*)")

# The net of terminal_traffic.sh under callgrind with the program options given; prints the
# instructions per key and fails above the limit.
measure_net() {
    local name=$1 options=$2 net keys
    mkdir "$E2E_TMP/$name"
    E2E_WRAPPER="valgrind --tool=callgrind --callgrind-out-file=$E2E_TMP/$name/callgrind.%p" \
        TRAFFIC_ONLY=1 STEPS_FILE="$E2E_TMP/$name/steps" PROGRAM_OPTIONS="$options" \
        bash "$repo/bench/terminal_traffic.sh" "$bin"
    net=$(instructions_of "$(ls "$E2E_TMP/$name"/callgrind.*)")
    keys=$(wc -l <"$E2E_TMP/$name/steps")
    awk -v net="$net" -v base="$baseline" -v keys="$keys" -v limit="$limit" -v how="${options:-no options}" 'BEGIN {
        per_key = (net - base) / keys
        printf "instructions per key over a net of 20 check-ins (%s): %d keys, %d instructions in all, %d for start and quit, %.0f per key (limit %d)\n",
            how, keys, net, base, per_key, limit
        exit per_key > limit ? 1 : 0
    }'
}

status=0
measure_net "plain" "" || status=1
measure_net "aids" "--check-in-aids" || status=1
if [ -n "${LICENCE_DB:-}" ]; then
    TALLYNET_LICENCES=$LICENCE_DB measure_net "licences" "--check-in-aids" || status=1
fi
exit "$status"
