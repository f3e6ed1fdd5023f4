#!/bin/bash
# The licence database in the real terminal: the database imported by the program itself
# from the FCC's files written here, found through TALLYNET_LICENCES; with --check-in-aids
# row 6 shows a non-member's licence, and a call of the imported country that has none;
# with --fill-from-licences the non-member is logged with its licence's first name, city,
# state and ZIP in the member columns. The net log is checked byte for byte. A database that
# is not ours turns the licence aid off and leaves the net running.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed: every event is at 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
log="$WORK_DIR/N1210086.LOG"
dtg=100837Z

. "$(dirname "${BASH_SOURCE[0]}")/../licence_files.sh"
en 101 KD9LIC JOHN Q SMITH PEORIA IL 61602 >"$E2E_TMP/EN.dat"
hd 101 KD9LIC A 05/01/2031 >"$E2E_TMP/HD.dat"
am 101 KD9LIC G >"$E2E_TMP/AM.dat"
export TALLYNET_LICENCES=$E2E_TMP/licences.sqlite
"$E2E_BIN" import-licences "$E2E_TMP"/{EN,HD,AM}.dat >/dev/null || fail "the import failed"

assert_aid() {
    eventually assert_row 6 "${1:+     $1}"
}

start_program --check-in-aids --fill-from-licences
wait_for_text "QUILLO NET CONTROL PROGRAM"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC

send_keys N
wait_for_text "CALLSIGN:  ?"
send_keys KD9LIC
assert_aid "LICENCE: JOHN Q SMITH, PEORIA IL (GENERAL)"
send_keys BSpace Q
assert_aid "NO LICENCE FOUND"
send_keys BSpace C Enter
wait_for_text "LISTING:"
send_keys Enter
wait_for_text "* IN "
eventually assert_row 2 "$(at_columns 2 2 5 "KD9LIC " 15 "JOHN      " 29 "PEORIA              " 57 "IL 61602")"
wait_for_text "<New/List/Priority"

send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "NET CLOSED" Enter
wait_for_text "<R>un NCS Program"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"

grep -q '"identity_from":"licences"' "$WORK_DIR/N1210086.JNL" ||
    fail "the journal does not mark the values from the licences"
w1abc=("W1ABC  " "ALICE     " "SPRINGFIELD         " "QQ 12345      ")
kd9lic=("KD9LIC " "JOHN      " "PEORIA              " "IL 61602      ")
log_entry() {
    at_columns 2 "$1" 4 "." 6 "$2" 15 "$3" 29 "$4" 57 "$5"
}
{
    printf '%s\r\n' \
        "$(log_entry 1 "${w1abc[@]}")" "" \
        "NET DESIGNATOR - 31ABC" \
        "NET CALL - CALLX/1" \
        "NET OPEN DTG - 100800Z JAN 88" \
        "NET CONTROL STATION - W1ABC" \
        "$(log_entry 2 "${kd9lic[@]}")" "   " "   * IN $dtg " \
        "$(at_columns 1 "* NET CLOSED " 15 $dtg)" \
        "   <NET MEMBERS>" \
        "$(log_entry 1 "${w1abc[@]}")" \
        "$(log_entry 2 "${kd9lic[@]}")"
} >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"

# A database that is not ours turns the licence aid and the filling off, not the net: the
# program says so before its screens and once at the foot of the main menu, and the net runs
# with the member aids; the non-member is logged as one the member file does not know.
printf 'not a database\n' >"$E2E_TMP/bad.sqlite"
export TALLYNET_LICENCES=$E2E_TMP/bad.sqlite
tmux -L "$E2E_SOCKET" kill-server
rm "$WORK_DIR"/N1210086.*
start_program --check-in-aids --fill-from-licences
wait_for_text "<R>un NCS Program"
assert_row 24 "LICENCE AID OFF - bad.sqlite: not a licence database"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
send_keys N
wait_for_text "CALLSIGN:  ?"
send_keys K5XY
assert_aid "MEMBERS: K5XYZ"
send_keys BSpace BSpace BSpace BSpace KD9LIC
assert_aid ""
send_keys Enter
wait_for_text "LISTING:"
send_keys Enter
wait_for_text "* IN "
eventually assert_row 2 "$(at_columns 2 2 5 "KD9LIC " 15 "???" 29 "???" 43 "???")"
(cd "$WORK_DIR" && "$E2E_BIN" --check-in-aids </dev/null >/dev/null 2>"$E2E_TMP/err") || true
[ "$(head -n 1 "$E2E_TMP/err")" = "tallynet: $E2E_TMP/bad.sqlite: not a licence database; the net runs without the licence aid (move it away, or import the licences again)" ] ||
    fail "the program said: $(cat "$E2E_TMP/err")"
