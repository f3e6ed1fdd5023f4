#!/bin/bash
# The command line outside the screens: --help names the manual page, --version, and a
# wrong argument ends with the usage and status 2 before any terminal is touched.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

run_tool --help
expect_status 0
expect_stderr ''
grep -qx '  The manual page tells more: man tallynet' "$TOOL_TMP/stdout" || fail "--help names no manual page"
grep -q -- '--caps-lock' "$TOOL_TMP/stdout" || fail "--help does not name --caps-lock"
grep -q -- '--check-in-aids' "$TOOL_TMP/stdout" || fail "--help does not name --check-in-aids"

run_tool --version
expect_status 0
grep -qx 'tallynet [0-9][0-9.]*' "$TOOL_TMP/stdout" || fail "--version printed $(cat "$TOOL_TMP/stdout")"

run_tool --bogus
expect_status 2
expect_stdout ''
head -n 1 "$TOOL_TMP/stderr" | grep -qx 'tallynet: unknown argument: --bogus' || fail "no message for --bogus"
grep -q '^usage: tallynet ' "$TOOL_TMP/stderr" || fail "no usage for --bogus"
echo "ok"
