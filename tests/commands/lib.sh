# shellcheck shell=bash
# Harness for the subcommand tests: runs the built tallynet binary as a command in a
# temporary working directory and checks its exit status, standard output and error, and
# files, byte for byte. Source it with the binary as first argument:
#     . "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
set -euo pipefail
export LC_ALL=C.UTF-8
unset TALLYNET_PRINTER TALLYNET_CAPS_LOCK

TOOL_BIN=$(realpath "${1:?usage: $0 path/to/tallynet}")
TOOL_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tallynet-$(basename "$0" .sh).XXXXXX")
WORK_DIR="$TOOL_TMP/work"
mkdir "$WORK_DIR"
trap 'rm -rf "$TOOL_TMP"' EXIT
STATUS=  # set by run_tool

fail() {
    {
        echo "FAIL: $*"
        echo "---- standard output ----"
        cat "$TOOL_TMP/stdout" 2>/dev/null || true
        echo "---- standard error ----"
        cat "$TOOL_TMP/stderr" 2>/dev/null || true
    } >&2
    exit 1
}

# Runs tallynet with the arguments in the working directory, input from /dev/null.
run_tool() {
    STATUS=0
    (cd "$WORK_DIR" && "$TOOL_BIN" "$@") </dev/null >"$TOOL_TMP/stdout" 2>"$TOOL_TMP/stderr" ||
        STATUS=$?
}

expect_status() {
    [ "$STATUS" = "$1" ] || fail "exit status $STATUS, expected $1"
}

# The file must hold exactly the bytes printf makes of the format and its arguments.
assert_bytes() {
    local path=$1
    shift
    # shellcheck disable=SC2059 # the expectation is a printf format
    printf -- "$@" >"$TOOL_TMP/expected"
    cmp -s "$path" "$TOOL_TMP/expected" && return 0
    echo "---- $path holds ----" >&2
    od -A d -c "$path" >&2 || true
    echo "---- expected ----" >&2
    od -A d -c "$TOOL_TMP/expected" >&2
    fail "$path differs from what was expected"
}

expect_stdout() { assert_bytes "$TOOL_TMP/stdout" "$@"; }
expect_stderr() { assert_bytes "$TOOL_TMP/stderr" "$@"; }
# A wrong command line gets one line: the fault, and where the usage is.
expect_usage_error() { expect_stderr 'tallynet: %s (tallynet --help shows the usage)\n' "$1"; }

# One 53-byte member record: callsign 7, name 10, location 20, state/ZIP 14, CR LF.
member_record() {
    printf '%-7.7s%-10.10s%-20.20s%-14.14s\r\n' "$@"
}

# The end record behind a last member with that location and state/ZIP.
end_record() {
    printf 'ZZZZEND\032         %-20.20s%-14.14s\r\n' "$1" "$2"
}

# A line built from column and text pairs: each text starts at its column (from 1), the
# gaps are blanks; e.g. at_columns 2 1 5 W1ABC gives " 1  W1ABC".
at_columns() {
    local line=""
    while [ "$#" -ge 2 ]; do
        [ "${#line}" -lt "$1" ] || fail "at_columns: column $1 is already taken in \"$line\""
        line=$(printf '%-*s%s' "$(($1 - 1))" "$line" "$2")
        shift 2
    done
    printf '%s\n' "$line"
}
