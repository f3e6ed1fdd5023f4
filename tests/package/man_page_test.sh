#!/bin/bash
# The manual page renders with man, without a warning, and holds its sections; its rendered
# text shows no stray underscore of the markup, names every fault the program's sources can
# report and every file it reads or writes, and gives the examples and the shared-terminal
# commands.
set -euo pipefail
page=${1:?usage: $0 path/to/tallynet.1 path/to/src}
sources=${2:?usage: $0 path/to/tallynet.1 path/to/src}
work=$(mktemp -d "${TMPDIR:-/tmp}/tallynet-man.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v man >/dev/null || fail "man is not installed (apt-get install man-db)"
MANWIDTH=80 MAN_KEEP_FORMATTING=0 man --warnings -l "$page" >"$work/text" 2>"$work/warnings" ||
    fail "man -l $page failed: $(cat "$work/warnings")"
[ ! -s "$work/warnings" ] || fail "man warns: $(cat "$work/warnings")"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "SCREENS AND KEYS" SUBCOMMANDS \
    "SEVERAL OPERATORS ON ONE NET" FILES ENVIRONMENT "EXIT STATUS" "SIGNALS AND FAULTS" EXAMPLES; do
    grep -qx "$heading" <(col -b <"$work/text") || fail "the page has no section $heading"
done

# The text as one line, neither hyphenated nor justified, so that phrases are found whole.
MANWIDTH=80 man --nh --nj -l "$page" 2>/dev/null | col -b >"$work/plain"
tr -s ' \t\n' ' ' <"$work/plain" >"$work/flat"
says() { grep -qF -- "$1" "$work/flat"; }

# Underscores stand only inside the names that hold them: the environment variables, the
# CSV header's state_zip and the journal's field and event names.
journal_names='net_designator|net_call|opening_dtg|ncs_callsign|log_file|member_file|setup_time|log_offset|check_in|state_zip|net_control|roger_batch|traffic_handled|passed_to|station_closed|traffic_added|callsign_corrected|net_closed|net_resumed|ncs_handed_over|roster_read|next_page_start|roger_cleared|from_msg|to_msg|newer_net|log_before'
# The licence files' own names: the FCC's l_amat.zip and l_am_mon.zip, ISED's amateur_delim.
licence_names='l_amat|l_am_[a-z]{3}|amateur_delim|XDG_DATA_HOME'
stray=$(sed -E -e 's/state_zip//g' -e 's/TALLYNET_[A-Z_]+//g' -e "s/\b($journal_names)\b//g" \
    -e "s/\b($licence_names)\b//g" "$work/plain" |
    grep -n '_' || true)
[ -z "$stray" ] || fail "the rendered page shows underscores: $stray"

# Every fault name that the sources give a PlatformFault, by errno or by the printer.
{
    grep -rh 'PlatformFault(' "$sources" --include=*.cpp --exclude=*_test.cpp | grep -v '^ *//' |
        grep -oE '"[^"]+"' | tr -d '"'
    grep -rhoE 'return "[^"]+";' "$sources/platform/fatal_error.cpp" | sed -E 's/return "//; s/";$//'
    grep -rhoE '[^a-z_]fault\("[^"]+"\)' "$sources/platform" "$sources/printer" --include=*.cpp --exclude=*_test.cpp |
        sed -E 's/.*fault\("//; s/"\)$//'
} | sort -u >"$work/faults"
[ "$(wc -l <"$work/faults")" -ge 10 ] || fail "too few fault names found in $sources: $(cat "$work/faults")"
while IFS= read -r fault; do
    says "$fault" || fail "the page does not name the fault \"$fault\""
done <"$work/faults"
for report in "ended by hang-up: end of input" "ended by signal" "out of memory" \
    "the file exists; tallynet init writes no file over it" ">>> END-OF-FILE NOT DETECTED, CHECK FILE <<<"; do
    says "$report" || fail "the page does not give the report \"$report\""
done

# The files, each as an entry of FILES.
sed -n '/^FILES$/,/^ENVIRONMENT$/p' "$work/plain" >"$work/files"
for file in TALLYNET.CFG "N<designator>.DAT" "N<mmddhhy>.LOG" "N<designator>.BAK" TALLYNET.PRN \
    "FILE, LOGFILE" "Temporary files" /usr/share/doc/tallynet/examples/; do
    grep -qxF "       $file" "$work/files" || fail "FILES has no entry $file"
done

for phrase in "tallynet init --example" "tallynet --printer '|lp'" \
    "tallynet import-members 31ABC roster.csv --replace" "tallynet report N1210086.LOG" \
    "tmux -S /srv/net/tmux new -s net tallynet" "tmux -S /srv/net/tmux attach -r -t net" \
    "tallynet resume" "init [DIR] [--example]"; do
    says "$phrase" || fail "the page lacks \"$phrase\""
done
echo ok
