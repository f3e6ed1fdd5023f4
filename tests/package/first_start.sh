# shellcheck shell=bash
# The installed program started in a directory without TALLYNET.CFG: below its report it
# names the example files installed beside it. Sourced by the install and package tests.

# expect_examples_named PREFIX WORK: runs PREFIX/bin/tallynet on a terminal (script) in an
# empty directory below WORK.
expect_examples_named() {
    local prefix=$1 work=$2
    command -v script >/dev/null || fail "script is not installed (apt-get install bsdutils)"
    mkdir -p "$work/empty"
    (cd "$work/empty" && TERM=xterm script -qec "$prefix/bin/tallynet" /dev/null) </dev/null \
        >"$work/start.log" 2>&1 || true
    grep -qF "tallynet init writes one here; examples: $prefix/share/doc/tallynet/examples" \
        "$work/start.log" || fail "the start without TALLYNET.CFG said: $(cat -v "$work/start.log")"
}
