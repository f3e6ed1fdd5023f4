#!/bin/bash
# The command line outside the screens: --help fits 80 columns and names the manual page,
# --version, and a wrong command line ends with one line naming the fault and pointing to
# --help, status 2, before any terminal is touched.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

run_tool --help
expect_status 0
expect_stderr ''
grep -qx '  The manual page tells more: man tallynet' "$TOOL_TMP/stdout" || fail "--help names no manual page"
for word in --caps-lock --check-in-aids init export-members import-members report; do
    grep -q -- "$word" "$TOOL_TMP/stdout" || fail "--help does not name $word"
done
wide=$(awk 'length($0) > 80' "$TOOL_TMP/stdout")
[ -z "$wide" ] || fail "--help has lines wider than 80 columns: $wide"

run_tool --version
expect_status 0
grep -qx 'tallynet [0-9][0-9.]*' "$TOOL_TMP/stdout" || fail "--version printed $(cat "$TOOL_TMP/stdout")"

# Each wrong command line, then the one line it gets.
mistakes=(
    "--bogus|unknown argument: --bogus"
    "--printer|--printer needs a destination"
    "import-members 31ABC|import-members: wrong number of arguments"
    "report --pdf N1.PDF N1.LOG|report: --pdf goes with --ics309 or --ics214 or --radiogram"
    "report --ics309 --paper a4 N1.LOG|report: --paper goes with --pdf"
    "report --ics309 --pdf N1.PDF --paper a5 N1.LOG|report: --paper takes letter or a4"
    "report --bogus N1.LOG|report: unknown option --bogus"
    "init a b|init: wrong number of arguments"
)
for mistake in "${mistakes[@]}"; do
    IFS='|' read -r arguments fault <<<"$mistake"
    # shellcheck disable=SC2086 # the arguments are split on purpose
    run_tool $arguments
    expect_status 2
    expect_stdout ''
    expect_usage_error "$fault"
done
echo "ok"
