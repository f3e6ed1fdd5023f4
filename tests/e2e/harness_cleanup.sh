#!/bin/bash
# The e2e harness itself: a test that fails while it works on a follower's pane (its socket
# the current one) still ends the net control station's tmux server and the program in it.
# A server left behind keeps its program running, and whatever descriptors the test's
# runner gave it open, until someone kills it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

inner="$E2E_TMP/failing_test.sh"
cat >"$inner" <<EOF
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/lib.sh" "\$@"
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/follow_lib.sh"
echo "\$E2E_SOCKET" >"$E2E_TMP/inner_socket"
start_program
reach_main_menu
on_follower start_program
on_follower reach_main_menu
on_follower fail "stopped on purpose"
EOF
if bash "$inner" "$E2E_BIN" >"$E2E_TMP/inner_out" 2>&1; then fail "the failing test passed"; fi
grep -q "^FAIL: stopped on purpose" "$E2E_TMP/inner_out" || fail "the failing test said: $(cat "$E2E_TMP/inner_out")"
socket=$(cat "$E2E_TMP/inner_socket")
for server in "$socket" "$socket-follower"; do
    if tmux -L "$server" has-session 2>/dev/null; then
        tmux -L "$server" kill-server
        fail "the tmux server $server was left running"
    fi
done
echo ok
