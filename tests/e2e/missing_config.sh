#!/bin/bash
# Without TALLYNET.CFG the program stops before any menu, with a non-zero status and the
# report naming the file and the fault left readable in the terminal, followed by a line on
# how to get the file.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
start_program
wait_for_exit
[ "$EXIT_CODE" != 0 ] || fail "the program ended with status 0 without its configuration file"
screen=$(screen_text)
grep -qxF "TALLYNET.CFG: file not found" <<<"$screen" ||
    fail "the report \"TALLYNET.CFG: file not found\" is not on a line of its own"
advice=$(grep -A1 -xF "TALLYNET.CFG: file not found" <<<"$screen" | tail -n 1)
# The program of the build tree is not installed: no examples directory to name.
[ "$advice" = "tallynet init writes one here, tallynet init --example a member file too" ] ||
    fail "the line after the report is \"$advice\", not the advice on tallynet init"
[[ "$screen" != *QUILLO* ]] || fail "the banner was shown without a configuration file"
[ ! -e "$WORK_DIR/TALLYNET.CFG" ] || fail "the program created TALLYNET.CFG"
