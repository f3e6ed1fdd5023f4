#!/bin/bash
# The journal streamed from a net directory while the net runs: the header line, the member
# file, the log's bytes before the net, each event line as it is written, a keep-alive while the net is quiet, and the end
# after the net's close (status 0). A stream started later with --from gives the events from
# there on. A journal whose last line was torn by a kill is streamed up to its last whole
# line only. A newer net set up in the directory is named on one line (status 3), and a
# directory without an open net is refused by name (status 4). The stream writes nothing.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
journal="$WORK_DIR/N1210086.JNL"
out="$E2E_TMP/stream.out"

# Waits until the stream's output holds that many lines.
wait_for_lines() {
    local tries=100
    while [ "$(cat "$1" 2>/dev/null | wc -l)" -lt "$2" ]; do
        [ "$tries" -gt 0 ] || fail "$(basename "$1") holds fewer lines than $2"
        sleep 0.1
        tries=$((tries - 1))
    done
}
journal_lines() { grep -v '^{"stream":' "$1"; }

"$E2E_BIN" stream "$WORK_DIR" >"$out" 2>"$E2E_TMP/stream.err" && fail "a stream without a net ended well"
grep -qx "tallynet: stream: $WORK_DIR: no open net there" "$E2E_TMP/stream.err" ||
    fail "the refusal reads: $(cat "$E2E_TMP/stream.err")"

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
# Each stream runs from another directory; its status is kept in a file.
stream_in_background() {
    local out=$1 status=$2
    (
        set +e
        cd / || exit
        "$E2E_BIN" stream "$WORK_DIR" >"$out" 2>>"$E2E_TMP/stream.err" &
        echo $! >"$status.pid"
        wait $!
        echo $? >"$status"
    ) >/dev/null 2>&1 &
}
# A stream left running by a failed check is ended with the test.
end_streams() {
    local pid_file
    for pid_file in "$E2E_TMP"/*.pid; do
        [ -e "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null || true
    done
    e2e_cleanup
}
trap end_streams EXIT
stream_in_background "$out" "$E2E_TMP/stream.status"
wait_for_lines "$out" 4
head -n 2 "$journal" | head -n 1 | cmp -s - <(head -n 1 "$out") || fail "the stream's first line is not the journal's header"
[ "$(sed -n 2p "$out" | cut -c1-40)" = '{"stream":"member_file","name":"N31ABC.D' ] ||
    fail "the member file does not follow the header: $(sed -n 2p "$out" | cut -c1-60)"
[ "$(sed -n 3p "$out")" = '{"stream":"log_before","name":"N1210086.LOG","bytes":""}' ] ||
    fail "the log's bytes before the net do not follow the member file: $(sed -n 3p "$out" | cut -c1-60)"
check_in K5XYZ "P-1 AUSTIN"
wait_for_lines "$out" 5
journal_lines "$out" | cmp -s - "$journal" || fail "the stream's journal lines differ from the journal"
# Quiet for over five seconds: a keep-alive (awaited, as a loaded machine may send it late).
tries=150
until grep -qx '{"stream":"alive"}' "$out"; do
    [ "$tries" -gt 0 ] || fail "no keep-alive after a quiet spell of 15 s"
    sleep 0.1
    tries=$((tries - 1))
done

# A second stream from event 2 on.
"$E2E_BIN" stream "$WORK_DIR" --from 2 >"$E2E_TMP/from2.out" 2>/dev/null &
from_pid=$!
echo "$from_pid" >"$E2E_TMP/from2.pid"
check_in W9ZZ
wait_for_lines "$E2E_TMP/from2.out" 5
{ head -n 1 "$journal"; tail -n +3 "$journal"; } >"$E2E_TMP/from2.expected"
journal_lines "$E2E_TMP/from2.out" | cmp -s - "$E2E_TMP/from2.expected" ||
    fail "--from 2 did not give the header and events 2 on"
kill "$from_pid"

# The close ends the stream with status 0, its last line the close.
close_net W1ABC
tries=50
while [ ! -s "$E2E_TMP/stream.status" ]; do
    [ "$tries" -gt 0 ] || fail "the stream did not end after the net's close"
    sleep 0.1
    tries=$((tries - 1))
done
[ "$(cat "$E2E_TMP/stream.status")" = 0 ] || fail "the stream ended with $(cat "$E2E_TMP/stream.status")"
journal_lines "$out" | cmp -s - "$journal" || fail "the stream's lines differ from the closed journal"
tail -n 1 "$out" | grep -q '"kind":"net_closed"' || fail "the stream's last line is not the close"

# A net killed inside a journal write: the torn line is not sent.
send_keys R
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "Net Designator <31ABC> ?"
send_keys 31ABC Enter
wait_for_text "Net Call <CALLX/1> ?"
send_keys CALLX/1 Enter
wait_for_text "Opening DTG <100800Z JAN 88> ?"
send_keys "110900Z JAN 88" Enter
wait_for_text "Net Control Station <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
journal2="$WORK_DIR/N1211096.JNL"
[ -f "$journal2" ] || fail "no journal $journal2 for the second net"
kill -KILL "$(program_pid)"
wait_for_exit
printf '{"kind":"check_in","seq":2,"entry":2,"ent' >>"$journal2"
before=$(md5sum "$WORK_DIR"/* | sort)
timeout 3 "$E2E_BIN" stream "$WORK_DIR" >"$E2E_TMP/torn.out" || true
head -c -41 "$journal2" | cmp -s - <(journal_lines "$E2E_TMP/torn.out") ||
    fail "the torn journal's stream is not its whole lines"
[ "$(md5sum "$WORK_DIR"/* | sort)" = "$before" ] || fail "the stream changed a file"

# A newer net set up while a stream follows the older one: one line naming it, status 3.
stream_in_background "$E2E_TMP/newer.out" "$E2E_TMP/newer.status"
wait_for_lines "$E2E_TMP/newer.out" 4
sed -i '$ d' "$journal2"  # the torn line cut off, as a resume does
head -n 2 "$journal2" | sed 's/N1211096/N1212096/; s/110900Z/120900Z/; s/T14:3/T14:4/' \
    >"$WORK_DIR/N1212096.JNL"
sed 's/110900Z/120900Z/' "$WORK_DIR/N1211096.LOG" >"$WORK_DIR/N1212096.LOG"
tries=50
while [ ! -s "$E2E_TMP/newer.status" ]; do
    [ "$tries" -gt 0 ] || fail "the stream did not end at a newer net"
    sleep 0.1
    tries=$((tries - 1))
done
[ "$(cat "$E2E_TMP/newer.status")" = 3 ] || fail "a newer net ended the stream with $(cat "$E2E_TMP/newer.status")"
tail -n 1 "$E2E_TMP/newer.out" | grep -qx '{"stream":"newer_net","name":"N1212096.LOG"}' ||
    fail "the newer net is named as: $(tail -n 1 "$E2E_TMP/newer.out")"
