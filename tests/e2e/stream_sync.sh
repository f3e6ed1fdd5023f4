#!/bin/bash
# The stream sends a journal line only once it is on the disk: traced with strace, every
# write of journal lines to the stream's standard output comes right after a sync of the
# journal, with no other write between them, and every line of the net (its close among
# them) goes out that way.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v strace >/dev/null || fail "strace is not installed; this test needs it (apt-get install strace)"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
journal="$WORK_DIR/N1210086.JNL"
out="$E2E_TMP/stream.out"
trace="$E2E_TMP/stream.trace"

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
(
    cd / || exit
    # A sanitizer build's leak check cannot run under ptrace: it would end the stream with 1.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    strace -f -qq -y -s 100000 -e trace=write,writev,pwrite64,fsync,fdatasync -o "$trace" \
        "$E2E_BIN" stream "$WORK_DIR" >"$out" 2>"$E2E_TMP/stream.err"
    echo $? >"$E2E_TMP/stream.status"
) &
lines_of() { [ "$(wc -l <"$out")" -ge "$1" ] || fail "the stream sent fewer lines than $1"; }
eventually lines_of 3
check_in K5XYZ "P-1 AUSTIN"
check_in W9ZZ
eventually lines_of 5
close_net W1ABC
ended() { [ -s "$E2E_TMP/stream.status" ] || fail "the stream did not end after the close"; }
eventually ended
[ "$(cat "$E2E_TMP/stream.status")" = 0 ] || fail "the stream ended with $(cat "$E2E_TMP/stream.status"): $(cat "$E2E_TMP/stream.err")"
grep -v '^{"stream":' "$out" | cmp -s - "$journal" || fail "the stream's journal lines differ from the journal"

# The calls as strace gives them, one a line: "PID fsync(3</dir/N1210086.JNL>) = 0",
# "PID write(1</tmp/.../stream.out>, "{\"journal\":...", 321) = 321". The writes of journal
# lines are told from the keep-alives by their text.
awk -v jnl="N1210086.JNL>" '
    /(fsync|fdatasync)\(/ && index($0, jnl) && / = 0$/ { synced = 1; next }
    /write[v6]*\(1</ {
        if (index($0, "{\\\"stream\\\":\\\"alive\\\"}") && !index($0, "\\\"seq\\\":")) next
        sends++
        if (!synced) { print "a send without a sync before it: " substr($0, 1, 120); bad = 1 }
        synced = 0
        for (rest = $0; (at = index(rest, "\\\"seq\\\":")) > 0; ) {
            rest = substr(rest, at + 8)
            if (match(rest, /^[0-9]+/)) seen[substr(rest, 1, RLENGTH)] = 1
        }
        next
    }
    /write/ && index($0, jnl) { synced = 0 }
    END {
        for (s = 1; s <= want; s++) if (!(s in seen)) { print "line " s " was not sent"; bad = 1 }
        if (sends < 3) { print "only " sends " sends traced"; bad = 1 }
        exit bad
    }' want="$(grep -c '"seq":' "$journal")" "$trace" >"$E2E_TMP/order" ||
    fail "$(cat "$E2E_TMP/order")"
echo ok
