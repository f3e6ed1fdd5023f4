#!/bin/bash
# What stands where a file should be, and how the program is started: a directory, a device
# or a pipe in place of the configuration, member or log file is reported by what it is, at
# once; the keyboard at the end of its input (</dev/null, as under nohup or cron) is a
# hang-up, not a spin; --printer without a value says it needs one.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

examples="$(dirname "${BASH_SOURCE[0]}")/../../examples"

# The last line that is not blank on the screen must be the report.
assert_report() {
    local last
    last=$(grep -v '^ *$' <<<"$(screen_text)" | tail -n 1 || true)
    [ "$last" = "$1" ] || fail "$2: the program ends with \"$last\", expected \"$1\""
}

fresh_directory() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    rm -rf "$WORK_DIR" && mkdir "$WORK_DIR"
    cp "$examples/N31ABC.DAT" "$WORK_DIR/"
    printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
}

# The configuration file is checked before any menu.
for kind in directory zero fifo; do
    fresh_directory
    rm "$WORK_DIR/TALLYNET.CFG"
    case $kind in
    directory) mkdir "$WORK_DIR/TALLYNET.CFG"; report="TALLYNET.CFG: is a directory" ;;
    zero) ln -s /dev/zero "$WORK_DIR/TALLYNET.CFG"; report="TALLYNET.CFG: not a regular file" ;;
    fifo) mkfifo "$WORK_DIR/TALLYNET.CFG"; report="TALLYNET.CFG: not a regular file" ;;
    esac
    start_program
    wait_for_exit 5
    [ "$EXIT_CODE" != 0 ] || fail "a configuration $kind ended the program with status 0"
    assert_report "$report" "configuration $kind"
done

# The member file and the log file, reached through the net's set-up.
for kind in member log; do
    fresh_directory
    if [ "$kind" = member ]; then
        rm "$WORK_DIR/N31ABC.DAT" && mkdir "$WORK_DIR/N31ABC.DAT"
    else
        mkdir "$WORK_DIR/N1210086.LOG"
    fi
    start_program
    wait_for_text "QUILLO NET CONTROL PROGRAM"
    send_keys R
    wait_for_text "Page Printer On-Line <Y/N>"
    send_keys N
    wait_for_text "Net Designator <31ABC> ?"
    send_keys 31ABC Enter
    if [ "$kind" = log ]; then
        wait_for_text "Net Call <CALLX/1> ?"
        send_keys CALLX/1 Enter
        wait_for_text "Opening DTG <100800Z JAN 88> ?"
        send_keys "100800Z JAN 88" Enter
        wait_for_exit 5
        assert_report "N1210086.LOG: is a directory" "a log directory"
    else
        wait_for_exit 5
        assert_report "N31ABC.DAT: is a directory" "a member file directory"
    fi
    [ "$EXIT_CODE" != 0 ] || fail "a $kind directory ended the program with status 0"
done

# The keyboard's input at its end: the program ends as on a hang-up, at once.
fresh_directory
status=0
(cd "$WORK_DIR" && TERM=xterm-256color timeout 10 "$E2E_BIN" </dev/null >"$E2E_TMP/out" \
    2>"$E2E_TMP/err") || status=$?
[ "$status" != 124 ] || fail "with its input at the end the program did not end within 10 s"
[ "$status" != 0 ] || fail "with its input at the end the program ended with status 0"
[ "$(cat "$E2E_TMP/err")" = "ended by hang-up: end of input" ] ||
    fail "with its input at the end the report is \"$(cat "$E2E_TMP/err")\""

# --printer given last, without its destination.
status=0
"$E2E_BIN" --printer 2>"$E2E_TMP/err" >/dev/null || status=$?
[ "$status" = 2 ] || fail "--printer without a value ended with status $status"
[ "$(cat "$E2E_TMP/err")" = "tallynet: --printer needs a destination (tallynet --help shows the usage)" ] ||
    fail "--printer without a value says \"$(cat "$E2E_TMP/err")\""
