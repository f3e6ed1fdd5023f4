#!/bin/bash
# Signals from outside. Every signal that would end the program ends it the ordinary way:
# the terminal's modes back as they were (canonical input, echo), the last screen left as
# text, the report naming the signal. A file-size limit makes a write fail, reported with
# the file's name, and the log keeps whole lines only. A stop (SIGTSTP) gives the terminal
# back while the program is stopped, and a continue (SIGCONT) paints the screen again at
# once, without a key.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"

pane_tty() { tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" '#{pane_tty}'; }

# The local modes in stty's words ("icanon echo", or with "-") of stty -a's output.
line_modes() { tr ' ;' '\n' | grep -xE -- '-?(icanon|echo)' | tr '\n' ' '; }

assert_modes() {   # tty, expected modes
    local modes
    modes=$(stty -a -F "$1" | line_modes)
    [ "$modes" = "$2" ] || fail "the terminal's modes are \"$modes\", expected \"$2\""
}

# The program is run by this wrapper, which notes the terminal's modes once it has ended
# (the pane's terminal goes with the pane's shell); FILE_SIZE_BLOCKS limits its files.
modes_wrapper="$E2E_TMP/note_modes"
export MODES_FILE="$E2E_TMP/modes_after"
cat >"$modes_wrapper" <<'SCRIPT'
#!/bin/sh
[ -n "${FILE_SIZE_BLOCKS:-}" ] && ulimit -f "$FILE_SIZE_BLOCKS"
"$@"
status=$?
stty -a >"$MODES_FILE"
exit $status
SCRIPT
chmod +x "$modes_wrapper"
# The program under the wrapper: the wrapper's child.
wrapped_pid() {
    local wrapper stat fields
    wrapper=$(program_pid)
    for stat in /proc/[0-9]*/stat; do
        { read -r fields <"$stat"; } 2>/dev/null || continue
        fields=${fields##*) }
        read -r _ parent _ <<<"$fields"
        [ "$parent" = "$wrapper" ] && { stat=${stat#/proc/}; echo "${stat%/stat}"; return; }
    done
}
assert_modes_after_exit() {
    local modes
    modes=$(line_modes <"$MODES_FILE")
    [ "$modes" = "icanon echo " ] || fail "the program left the terminal's modes \"$modes\""
}

assert_report() {
    local last
    last=$(grep -v '^ *$' <<<"$(screen_text)" | tail -n 1 || true)
    [ "$last" = "$1" ] || fail "the program ends with \"$last\", expected \"$1\""
    [ "$EXIT_CODE" != 0 ] || fail "\"$1\" ended the program with status 0"
}

restart() {
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    start_program
    wait_for_text "QUILLO NET CONTROL PROGRAM"
}

# Each signal whose default would end the program at once, and the report naming it.
for case in "USR1|User defined signal 1" "USR2|User defined signal 2" "ALRM|Alarm clock" \
    "XCPU|CPU time limit exceeded" "VTALRM|Virtual timer expired" \
    "PROF|Profiling timer expired" "TERM|Terminated" "QUIT|Quit" "INT|Interrupt" "HUP|Hangup"; do
    E2E_WRAPPER=$modes_wrapper restart
    assert_modes "$(pane_tty)" "-icanon -echo "
    kill -s "${case%%|*}" "$(wrapped_pid)"
    wait_for_exit 5
    assert_report "ended by signal ${case#*|}"
    assert_modes_after_exit
done

# A file-size limit of 1024 bytes (two blocks of 512) in the program's shell: check-ins
# until the net's journal, which grows fastest, would grow past it. The write that crosses
# it fails by name; the journal and the log keep the whole lines before it.
FILE_SIZE_BLOCKS=2 E2E_WRAPPER=$modes_wrapper restart
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
prompt="<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
for n in $(seq 1 20); do
    for action in "N|CALLSIGN:  ?" "W${n}ZZ~Enter|LISTING:" "Enter|$prompt|LISTING:"; do
        program_running || break 2
        send_action "$action"
        wait_action "$action" || break 2
    done
done
wait_for_exit 5
# The keys sent as the program ended may stand echoed below its report.
grep -qxF "N1210086.JNL: file too large" <<<"$(screen_text)" ||
    fail "no report \"N1210086.JNL: file too large\" on the screen"
[ "$EXIT_CODE" != 0 ] || fail "the file-size fault ended the program with status 0"
assert_modes_after_exit
journal="$WORK_DIR/N1210086.JNL"
size=$(file_size "$journal")
if [ "$size" -le 500 ] || [ "$size" -gt 1024 ]; then fail "the journal holds $size bytes"; fi
[ "$(tail -c 1 "$journal" | od -An -c | tr -d ' ')" = '\n' ] || fail "the journal ends in half a line"
[ "$(tail -c 2 "$log" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the log ends in half a line"
if LC_ALL=C grep -q $'[^\r]$' <(tr -d '\n' <"$log" | sed 's/\r/\r\n/g'); then
    fail "the log holds a line end that is not CR LF"
fi

# Stopped and continued. The program runs in a process group of its own in the terminal's
# foreground, as a shell with job control starts it, so that SIGTSTP does stop it.
job_wrapper="$E2E_TMP/job"
cat >"$job_wrapper" <<'SCRIPT'
#!/usr/bin/perl
use POSIX;
$SIG{TTOU} = 'IGNORE';
setpgid(0, 0);
tcsetpgrp(0, getpgrp());
$SIG{TTOU} = 'DEFAULT';
exec @ARGV or die "exec: $!";
SCRIPT
chmod +x "$job_wrapper"
process_state() { awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$1/stat"; }
wait_for_state() {   # pid, state
    local tries=50
    until [ "$(process_state "$1")" = "$2" ]; do
        [ "$tries" -gt 0 ] || fail "the program's state is $(process_state "$1"), not $2"
        sleep 0.1
        tries=$((tries - 1))
    done
}
rm -f "$WORK_DIR"/N1210086.*   # the net left open above would be offered for resuming
E2E_WRAPPER=$job_wrapper restart
tty=$(pane_tty)
pid=$(program_pid)
kill -TSTP "$pid"
wait_for_state "$pid" T
assert_modes "$tty" "icanon echo "
[[ "$(screen_text)" != *"QUILLO NET CONTROL PROGRAM"* ]] || fail "the stopped program's screen stays"
kill -CONT "$pid"
wait_for_text "QUILLO NET CONTROL PROGRAM"
assert_modes "$tty" "-icanon -echo "
# Stopped where it cannot know (SIGSTOP), its screen wiped meanwhile: painted again at once.
kill -STOP "$pid"
wait_for_state "$pid" T
printf '\033[H\033[2J' >"$tty"
wait_for_text_gone() {
    local tries=50
    while [[ "$(screen_text)" == *"$1"* ]]; do
        [ "$tries" -gt 0 ] || fail "\"$1\" stays on the screen"
        sleep 0.1
        tries=$((tries - 1))
    done
}
wait_for_text_gone "QUILLO NET CONTROL PROGRAM"
kill -CONT "$pid"
wait_for_text "QUILLO NET CONTROL PROGRAM"
# And it goes on taking keys.
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
echo "ok"
