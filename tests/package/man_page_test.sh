#!/bin/bash
# The manual page renders with man, without a warning, and holds its sections.
set -euo pipefail
page=${1:?usage: $0 path/to/tallynet.1}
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
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "SCREENS AND KEYS" SUBCOMMANDS FILES \
    ENVIRONMENT "EXIT STATUS" "SIGNALS AND FAULTS"; do
    grep -qx "$heading" <(col -b <"$work/text") || fail "the page has no section $heading"
done
grep -q "tallynet import-members 31ABC roster.csv --replace" "$work/text" ||
    fail "the page lacks the import example"
