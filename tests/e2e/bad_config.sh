#!/bin/bash
# A configuration file with fewer than three numbers or a colour out of range stops the
# program before any menu, with a non-zero status and the report naming the fault below
# the last screen.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cases=(
    '0,14\r\n|TALLYNET.CFG: input past end'
    '|TALLYNET.CFG: input past end'
    '0,32,1\r\n|TALLYNET.CFG: illegal value'
    '0,-1,1\r\n|TALLYNET.CFG: illegal value'
    '0,14,16\r\n|TALLYNET.CFG: illegal value'
    '0,14,-1\r\n|TALLYNET.CFG: illegal value'
)
for case in "${cases[@]}"; do
    IFS='|' read -r config report <<<"$case"
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    printf %b "$config" >"$WORK_DIR/TALLYNET.CFG"
    start_program
    wait_for_exit
    [ "$EXIT_CODE" != 0 ] || fail "configuration \"$config\" ended the program with status 0"
    screen=$(screen_text)
    [[ "$screen" != *QUILLO* ]] || fail "configuration \"$config\" showed the banner"
    last=$(grep -v '^ *$' <<<"$screen" | tail -n 1 || true)
    [ "$last" = "$report" ] ||
        fail "configuration \"$config\" ends with \"$last\", expected \"$report\""
done
