# shellcheck shell=bash
# Beside lib.sh, for the tests of a net followed from another machine: a second tmux server
# whose pane runs the follower, in a directory of its own; the screens' rows compared cell for
# cell (text and colours); and a real sshd on 127.0.0.1 with its own host key and a key made
# for the test, stopped when the test ends.

FOLLOWER_SOCKET="$E2E_SOCKET-follower"
FOLLOWER_DIR="$E2E_TMP/follower"
FOLLOWER_EXIT="$E2E_TMP/follower_exit"
mkdir -p "$FOLLOWER_DIR"

# The net control station's directory with the example member file and a configuration
# (printer off), and the follower's with the same configuration.
set_up_station_and_follower() {
    cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
    printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
    cp "$WORK_DIR/TALLYNET.CFG" "$FOLLOWER_DIR/"
}

# Runs a lib.sh function on the follower's pane instead of the net control station's.
on_follower() {
    local E2E_SOCKET=$FOLLOWER_SOCKET E2E_EXIT_FILE=$FOLLOWER_EXIT WORK_DIR=$FOLLOWER_DIR
    "$@"
}

# Rows from..to of a pane with their colours, one line each.
rows_with_colours() {
    tmux -L "$1" capture-pane -p -e -N -t "$E2E_TARGET" -S $(($2 - 1)) -E $(($3 - 1))
}

# The follower's rows from..to must equal the net control station's, cell for cell; waits a
# little for the follower to draw.
assert_same_rows() {
    local tries=30
    while [ "$tries" -gt 0 ]; do
        [ "$(rows_with_colours "$E2E_SOCKET" "$1" "$2")" = "$(rows_with_colours "$FOLLOWER_SOCKET" "$1" "$2")" ] &&
            return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    diff <(rows_with_colours "$E2E_SOCKET" "$1" "$2" | cat -v) \
        <(rows_with_colours "$FOLLOWER_SOCKET" "$1" "$2" | cat -v) >&2 || true
    fail "the follower's rows $1 to $2 differ from the net control station's"
}

SSHD_PID=
follow_cleanup() {
    # The test's own status stands: nothing here may fail it.
    if [ -n "$SSHD_PID" ]; then kill "$SSHD_PID" 2>/dev/null || true; fi
    end_server "$FOLLOWER_SOCKET"
    e2e_cleanup
}
trap follow_cleanup EXIT

# Whether the sshd just started (SSHD_PID) listens on the port, within 5 s; false once it ended.
sshd_listens() {
    local tries=100
    while kill -0 "$SSHD_PID" 2>/dev/null; do
        grep -q "Server listening on 127.0.0.1 port $1\." "$E2E_TMP/sshd/sshd.log" 2>/dev/null && return 0
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
        tries=$((tries - 1))
    done
    return 1
}

# Starts sshd on a free port of 127.0.0.1; SSH_COMMAND is the ssh that reaches it with the
# test's key, checking its host key against the one made here. The far side finds tallynet
# in SSHD_BIN (a link to the binary under test), which a test may empty.
start_sshd() {
    local dir="$E2E_TMP/sshd" port
    mkdir -p "$dir/bin"
    ln -s "$E2E_BIN" "$dir/bin/tallynet"
    SSHD_BIN="$dir/bin"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/user_key"
    ssh-keygen -q -t ed25519 -N '' -f "$dir/other_key"
    cp "$dir/user_key.pub" "$dir/authorized_keys"
    chmod 600 "$dir/authorized_keys"
    # As root, sshd wants the directory its packaged service makes at start.
    [ "$(id -u)" = 0 ] && mkdir -p /run/sshd
    # A port found free may be taken before sshd binds it (tests start their sshd side by
    # side): an sshd that cannot bind ends, and another port is tried.
    local attempt
    for attempt in 1 2 3 4 5; do
        port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
        cat >"$dir/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
AuthorizedKeysFile $dir/authorized_keys
PidFile none
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
SetEnv PATH=$dir/bin:/usr/bin:/bin
CONFIG
        /usr/sbin/sshd -D -f "$dir/sshd_config" -E "$dir/sshd.log" &
        SSHD_PID=$!
        sshd_listens "$port" && break
        kill "$SSHD_PID" 2>/dev/null || true
        SSHD_PID=
        [ "$attempt" -lt 5 ] || fail "sshd did not listen on 127.0.0.1: $(cat "$dir/sshd.log")"
    done
    echo "[127.0.0.1]:$port $(cut -d' ' -f1-2 "$dir/host_key.pub")" >"$dir/known_hosts"
    SSH_OPTIONS="-F /dev/null -p $port -o UserKnownHostsFile=$dir/known_hosts -o StrictHostKeyChecking=yes -o IdentitiesOnly=yes"
    SSH_COMMAND="ssh $SSH_OPTIONS -i $dir/user_key"
    SSH_OTHER_KEY="ssh $SSH_OPTIONS -i $dir/other_key"
    local tries=50
    # shellcheck disable=SC2086 # the options are words
    until ssh $SSH_OPTIONS -i "$dir/user_key" -T -o BatchMode=yes 127.0.0.1 true 2>/dev/null; do
        [ "$tries" -gt 0 ] || fail "sshd did not answer on port $port: $(cat "$dir/sshd.log")"
        sleep 0.1
        tries=$((tries - 1))
    done
}

# The follower's ssh (the child of the follower process).
follower_ssh_pid() {
    local follower
    follower=$(on_follower program_pid)
    pgrep -P "$follower" -x ssh
}
