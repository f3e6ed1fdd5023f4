#!/bin/bash
# A net followed over ssh through a real sshd on 127.0.0.1, mirrored into a directory of the
# relief station, and taken over there. The link's faults: ssh killed, ssh stopped for 20 s,
# the source's net killed inside a journal write and resumed; after each the follower goes on
# from the next event, and the mirror's journal and log stay byte for byte the source's. A
# follower holding the mirror keeps "resume" off it. Bad sources (shell characters, an
# unknown host, a refused key, a host without tallynet, a directory without a net) are each
# refused on one line with a non-zero status.
#
# The second argument runs one part of it (ctest runs the parts side by side): each part
# plays the same net and checks the mirror after every event, and only its own faults are
# made: kills1 (ssh killed while idle and after three events), kills2 (after five more
# events), stop (ssh stopped), takeover (the bad sources, the torn line, the take-over, the
# journal saved alone and the stale twin). Without it, all of them.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/follow_lib.sh"
part=${2:-all}
case $part in all | kills1 | kills2 | stop | takeover) ;; *) fail "unknown part $part" ;; esac
in_part() { [ "$part" = all ] || [ "$part" = "$1" ]; }

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
mirror="$E2E_TMP/mirror"
mkdir "$mirror"
printf '0,15,0\r\n' >"$mirror/TALLYNET.CFG"
cp "$WORK_DIR/TALLYNET.CFG" "$FOLLOWER_DIR/"
log=N1210086.LOG
journal=N1210086.JNL
command_line="<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
start_sshd

# A follow that must be refused: one line on standard error holding the text, a non-zero
# status, nothing on the terminal.
refused() {
    local expected=$1
    shift
    if "$E2E_BIN" follow "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"; then fail "follow $* was not refused"; fi
    [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "follow $* said: $(cat "$E2E_TMP/err")"
    grep -qF "$expected" "$E2E_TMP/err" || fail "follow $* said: $(cat "$E2E_TMP/err")"
    [ ! -s "$E2E_TMP/out" ] || fail "follow $* wrote to the terminal"
}
if in_part takeover; then
    refused "tallynet: follow: 127.0.0.1:$WORK_DIR: no open net there" "127.0.0.1:$WORK_DIR" --ssh "$SSH_COMMAND"
    refused "file not found" "127.0.0.1:'; touch $E2E_TMP/made; '" --ssh "$SSH_COMMAND"
    refused "file not found" "127.0.0.1:\$(touch $E2E_TMP/made)" --ssh "$SSH_COMMAND"
    refused "is not a host name" "a;touch:x" --ssh "$SSH_COMMAND"
    [ ! -e "$E2E_TMP/made" ] || fail "a character of the source ran a command"
    refused "tallynet: follow: nohost.invalid: ssh: Could not resolve hostname" "nohost.invalid:$WORK_DIR" --ssh "$SSH_COMMAND"
    refused "tallynet: follow: 127.0.0.1: " "127.0.0.1:$WORK_DIR" --ssh "$SSH_OTHER_KEY"
    grep -qF "Permission denied" "$E2E_TMP/err" || fail "a refused key is reported as: $(cat "$E2E_TMP/err")"
    rm "$SSHD_BIN/tallynet"
    refused "tallynet: follow: 127.0.0.1: tallynet is not installed on the far side" "127.0.0.1:$WORK_DIR" --ssh "$SSH_COMMAND"
    ln -s "$E2E_BIN" "$SSHD_BIN/tallynet"
fi

# The mirror's journal and log are the source's, byte for byte, once the follower shows the
# text.
assert_mirrored() {
    [ -z "$1" ] || on_follower wait_for_text "$1" 20
    local tries=200
    until cmp -s "$mirror/$journal" "$WORK_DIR/$journal" && cmp -s "$mirror/$log" "$WORK_DIR/$log"; do
        [ "$tries" -gt 0 ] || fail "the mirror differs from the source after \"$1\""
        sleep 0.1
        tries=$((tries - 1))
    done
}

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
on_follower start_program follow "127.0.0.1:$WORK_DIR" --mirror "$mirror" --ssh "$SSH_COMMAND"
on_follower wait_for_text "LINK UP"
check_in K5XYZ "P-1 AUSTIN" "R-2 TO PEORIA"
assert_mirrored " 2  K5XYZ"
cmp -s "$mirror/N31ABC.DAT" "$WORK_DIR/N31ABC.DAT" || fail "the mirror lacks the member file"

# ssh killed at ten points: while the station is idle, and right after an event, before or
# while its line travels. Each time the link is lost, tried again, and the follower goes on
# from the next event.
for call in W9ZZ N0QQQ; do
    if in_part kills1; then
        kill -KILL "$(follower_ssh_pid)"
        on_follower wait_for_text "LINK LOST - RETRY IN"
    fi
    check_in "$call"
    assert_mirrored "  $call"
    on_follower wait_for_text "LINK UP"
done
for call in K1KA K2KB K3KC K4KD K5KE K6KF K7KG K8KH; do
    check_in "$call"
    case $call in K[123]*) killed_in=kills1 ;; *) killed_in=kills2 ;; esac
    if in_part "$killed_in"; then kill -KILL "$(follower_ssh_pid)" 2>/dev/null || true; fi
    assert_mirrored ""
    on_follower wait_for_text "LINK UP" 20
done

# ssh stopped for 20 s: after 15 s of silence the link counts as lost and is made again.
if in_part stop; then
    ssh_pid=$(follower_ssh_pid)
    kill -STOP "$ssh_pid"
    check_in W3XX
    on_follower wait_for_text "LINK LOST - RETRY IN" 20
    kill -CONT "$ssh_pid" 2>/dev/null || true
else
    check_in W3XX
fi
assert_mirrored ""
on_follower send_keys NPage
on_follower wait_for_text " 5  K1KA"
in_part takeover || exit 0

# The net killed inside a journal write and resumed where it ran: the torn line is never
# shown, and the resumed net is followed on.
kill -KILL "$(program_pid)"
wait_for_exit
printf '{"callsign":"KA1' >>"$WORK_DIR/$journal"
tmux -L "$E2E_SOCKET" kill-server
start_program
wait_for_text "Resume This Net <Y/N>"
send_keys Y
wait_for_text "Page Printer On-Line <Y/N>"
send_keys N
wait_for_text "$command_line"
check_in KA1NEW
assert_mirrored ""

# The take-over: the station's machine dies; the relief station's resume waits for the
# follower to let go of the mirror, then carries the net on there.
kill -KILL "$(program_pid)"
wait_for_exit
cp "$WORK_DIR/$log" "$E2E_TMP/source.LOG"
cd "$mirror"
if "$E2E_BIN" resume --ncs K2REL 2>"$E2E_TMP/err" </dev/null; then fail "resume took a mirror a follower holds"; fi
grep -qF "in use by another copy of the program" "$E2E_TMP/err" || fail "resume said: $(cat "$E2E_TMP/err")"
cd /
on_follower send_keys Q
on_follower wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the follower ended with $EXIT_CODE"
tmux -L "$E2E_SOCKET" kill-server
WORK_DIR=$mirror
start_program resume --ncs K2REL
wait_for_text "Page Printer On-Line <Y/N>"
assert_row 24 "     LAST EVENT 100837Z - 0 MIN AGO"
send_keys N
wait_for_text "$command_line"
check_in W0END
close_net W1ABC
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the relief station's net ended with $EXIT_CODE"
size=$(stat -c %s "$E2E_TMP/source.LOG")
head -c "$size" "$mirror/$log" | cmp -s - "$E2E_TMP/source.LOG" || fail "the relief station's log does not go on from the source's"
tail -c +"$((size + 1))" "$mirror/$log" | head -n 2 >"$E2E_TMP/tail"
printf '* NET RESUMED  100837Z\r\n* NET CONTROL STATION - K2REL  100837Z\r\n' | cmp -s - "$E2E_TMP/tail" ||
    fail "the take-over's first lines are: $(cat -v "$E2E_TMP/tail")"
grep -q "^ 15 . W0END" "$mirror/$log" || fail "the relief station's check-in is not entry 15"

# The source's journal saved alone is enough: resume rebuilds the log first and says so
# (here without a terminal, so that the screens do not start after it).
alone="$E2E_TMP/alone"
mkdir "$alone"
cp "$E2E_TMP/work/$journal" "$E2E_TMP/work/N31ABC.DAT" "$mirror/TALLYNET.CFG" "$alone/"
(cd "$alone" && "$E2E_BIN" resume --ncs K3REL </dev/null >/dev/null 2>"$E2E_TMP/alone.err") || true
grep -qx "tallynet: resume: $log: the log rebuilt from its journal" "$E2E_TMP/alone.err" ||
    fail "resume of a journal alone said: $(cat "$E2E_TMP/alone.err")"
cmp -s "$alone/$log" "$E2E_TMP/source.LOG" || fail "the rebuilt log is not the source's"

# The stale twin: the first machine, back two hours later, offers its own copy of the net and
# shows how old it is.
tmux -L "$E2E_SOCKET" kill-server
WORK_DIR=$E2E_TMP/work
E2E_FAKETIME="@2026-12-22 16:50:00"
start_program
wait_for_text "Resume This Net <Y/N>"
assert_row 11 "     LAST EVENT 100837Z - 2 H 13 MIN AGO"
assert_cursor 9 28
send_keys N
wait_for_text "<R>un NCS Program"
send_keys Q
wait_for_exit
