#!/bin/bash
# Which file the report reads each net from: the journal only where replaying it writes the
# log's bytes of the net, else the log, said on the source line and marked where uncertain;
# every net of the log reported, the totals too; a journal that is a pipe refused at once.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
FORMS="$(dirname "${BASH_SOURCE[0]}")/forms"
cp "$FORMS/N1210237.LOG" "$FORMS/N1210237.JNL" "$WORK_DIR/"
log="$WORK_DIR/N1210237.LOG" journal="$WORK_DIR/N1210237.JNL"

# A journal cut to its header and first two events beside the whole log: the log is read.
head -n 3 "$FORMS/N1210237.JNL" >"$journal"
run_tool report N1210237.LOG
expect_status 0
expect_stderr ''
head -n 1 "$TOOL_TMP/stdout" | grep -qxF "Read from the log N1210237.LOG (N1210237.JNL does not match the log: the log holds lines the journal lacks)" ||
    fail "the cut journal is not named as the reason for reading the log"
grep -qx "  QNI:                 3" "$TOOL_TMP/stdout" || fail "the check-ins are not the log's"
grep -qx "  Priority traffic:    0 listed uncertain, 0 handled" "$TOOL_TMP/stdout" ||
    fail "the guessed split of the log's lines is not marked uncertain"

# A journal whose header names another log.
sed '1s/N1210237\.LOG/N1210238.LOG/' "$FORMS/N1210237.JNL" >"$journal"
run_tool report N1210237.LOG
expect_status 0
head -n 1 "$TOOL_TMP/stdout" | grep -qxF "Read from the log N1210237.LOG (N1210237.JNL is the journal of another net's log (N1210238.LOG))" ||
    fail "the journal of another log is used"

# Two nets in the log, the journal holding the second only: both reported, the first from
# the log, and two sessions in the totals.
cat "$FORMS/N1210237.LOG" "$FORMS/N1210237.LOG" >"$log"
sed "1s/\"log_offset\":0/\"log_offset\":$(stat -c %s "$FORMS/N1210237.LOG")/" "$FORMS/N1210237.JNL" >"$journal"
run_tool report N1210237.LOG
expect_status 0
grep -x "Read from .*\|Net [0-9] in .*" "$TOOL_TMP/stdout" >"$TOOL_TMP/sources"
assert_bytes "$TOOL_TMP/sources" '%s\n' \
    "Read from the log N1210237.LOG (N1210237.JNL does not hold this net)" "Net 1 in N1210237.LOG" \
    "Read from the journal N1210237.JNL" "Net 2 in N1210237.LOG"
run_tool report --totals N1210237.LOG
expect_status 0
grep -c "^CALLX/1    20" "$TOOL_TMP/stdout" | grep -qx 2 || fail "the totals do not hold two sessions"
grep -qE "^CALLX/1 +2 " "$TOOL_TMP/stdout" || fail "the totals by net call do not count two sessions"
# A form that names no source says so on the error output.
expect_stderr 'tallynet: N1210237.LOG net 1 read from the log: N1210237.JNL does not hold this net\n'

# A journal torn inside its last line, the log holding the whole lines' events.
cp "$FORMS/N1210237.LOG" "$log"
{ cat "$FORMS/N1210237.JNL"; printf '{"dtg":"110010Z","kind":"com'; } >"$journal"
run_tool report N1210237.LOG
expect_status 0
head -n 1 "$TOOL_TMP/stdout" | grep -qxF "Read from the journal N1210237.JNL (its last line, cut short inside its write, is not read)" ||
    fail "the torn journal is not read up to its last whole line"

# A journal that is a named pipe is refused at once, as resume refuses it; so is a directory.
for kind in pipe directory; do
    rm -rf "$journal"
    if [ "$kind" = pipe ]; then mkfifo "$journal"; else mkdir "$journal"; fi
    for named in N1210237.LOG ./N1210237.LOG; do
        STATUS=0
        (cd "$WORK_DIR" && timeout 10 "$TOOL_BIN" report "$named") </dev/null >"$TOOL_TMP/stdout" 2>"$TOOL_TMP/stderr" || STATUS=$?
        expect_status 1
        if [ "$kind" = pipe ]; then fault="not a regular file"; else fault="is a directory"; fi
        expect_stderr "tallynet: ${named%.LOG}.JNL: $fault\n"
    done
done
echo "the journal used where it matches its log, the log read and said where not, every net reported"
