#!/bin/bash
# A configuration file with fewer than three numbers or a colour out of range stops the
# program before any menu, with a non-zero status and a report below the last screen.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

configs=(
    '0,14\r\n'
    ''
    '0,32,1\r\n'
    '0,-1,1\r\n'
    '0,14,16\r\n'
    '0,14,-1\r\n'
)
for config in "${configs[@]}"; do
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    printf %b "$config" >"$WORK_DIR/TALLYNET.CFG"
    start_program
    wait_for_exit
    [ "$EXIT_CODE" != 0 ] || fail "configuration \"$config\" ended the program with status 0"
    screen=$(screen_text)
    [[ "$screen" != *QUILLO* ]] || fail "configuration \"$config\" showed the banner"
    report=$(grep -v '^ *$' <<<"$screen" | tail -n 1 || true)
    [ -n "$report" ] || fail "configuration \"$config\" left no report"
    echo "configuration \"$config\": status $EXIT_CODE, report \"$report\""
done
