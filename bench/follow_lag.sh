#!/bin/bash
# The lag from the net control station's Enter to a follower's screen, from a local
# directory and over ssh through a private sshd on 127.0.0.1 (its host key and the
# follower's key made in a temporary directory, stopped at the end), and the net control
# station's Enter and processor time with twenty followers beside those with none.
# Prints the figures; fails when one misses its limit (see follow_lag.py).
#     bench/follow_lag.sh [path/to/tallynet] [follow_lag.py's options...]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$repo/build/tallynet"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    bin=$1
    shift
fi
E2E_FAKETIME=""   # the real clock
. "$repo/tests/e2e/lib.sh" "$bin"
. "$repo/tests/e2e/follow_lib.sh"
start_sshd
python3 "$repo/bench/follow_lag.py" --ssh "$SSH_COMMAND" "$@" "$E2E_BIN"
