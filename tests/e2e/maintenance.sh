#!/bin/bash
# File maintenance in the real terminal, then a net on the file it made: a member file is
# created from an empty directory, listed on the screen and on paper, a member edited, one
# added and one deleted; the member file is checked byte for byte after each change. A net
# runs on that file (check-ins, a roger batch, a comment, NET CLOSED) and its log is shown
# and printed from the maintenance menu; the printer file holds both printouts exactly.
# Last, a create over that file is broken off by a hang-up.
#
# The clock starts at 14:37:00 and runs at a tenth of its speed, so every event of the net
# is stamped 100837Z.
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
members="$WORK_DIR/N31ABC.DAT"
printer="$WORK_DIR/TALLYNET.PRN"
log="$WORK_DIR/N1210086.LOG"   # month 12, DTG "1008", year 2026

# One 53-byte member record: callsign 7, name 10, location 20, state/ZIP 14, CR LF.
member_record() {
    printf '%-7.7s%-10.10s%-20.20s%-14.14s\r\n' "$@"
}
# The end record over the location and state/ZIP of the last member written.
end_record() {
    printf 'ZZZZEND\032         %-20.20s%-14.14s\r\n' "$1" "$2"
}

wait_for_menu() {
    wait_for_text "Selection:"
    eventually assert_cursor 17 28
}

# The member listing's first row and the designator prompt of the load that follows it.
load_31abc() {
    send_keys "$1"
    wait_for_text "Net Designator <31ABC> ?"
    assert_row 2 "N31ABC  .DAT"
    send_keys 31ABC Enter
}

start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys F
wait_for_menu
assert_rows 1 "               *************************************" \
    "               *  FILE MAINTENANCE MODULE FOR NCS  *" \
    "               *************************************" "" "" \
    "                <A>dd Member To NET MEMBER File" \
    "                <C>reate New NET MEMBER File" \
    "                <D>elete Member From NET MEMBER File" \
    "                <E>dit Existing NET MEMBER File" \
    "                <L>ist Existing NET MEMBER File" \
    "                <P>rint LOG File" \
    "                <M>ain Menu" "" "" \
    "           *** ALL INPUTS TO PROGRAM MUST BE IN UPPER-CASE ***" "" \
    "                Selection:"
assert_cell_attr 6 17 "fg=$(pc_colour 14) bg=$(pc_colour 1) blink=0 reverse=0"

# A lower-case letter and a function key only redraw the menu.
send_keys c F1
sleep 0.3
wait_for_menu
[[ "$(screen_text)" != *"NO NET MEMBER"* ]] || fail "a lower-case c ran the create"

# Create: no member file yet, so the first-file question; an answer other than Y pauses
# and asks again.
send_keys C
wait_for_text "Is This The FIRST NET MEMBER Data File <Y/N>"
eventually assert_rows 1 "" "*** NO NET MEMBER Data (.DAT) Files In Directory ***" "" \
    "Is This The FIRST NET MEMBER Data File <Y/N>"
send_keys N
wait_for_text "  Press <ENTER> To Continue ?"
send_keys Enter
eventually assert_row 5 ""
send_keys Y
wait_for_text "Net Designator <31ABC>:"
eventually assert_rows 4 \
    "Is This The FIRST NET MEMBER Data File <Y/N> >> Creating New NET MEMBER File <<" "" \
    "Net Designator <31ABC>:"
send_keys 31ABC Enter
# K5XYZ's name has 12 characters: the file keeps 10, the listing right after shows 12.
for member in "W1ABC|ALICE|SPRINGFIELD|QQ 12345" "K5XYZ|BARTHOLOMEWS|LAKEVIEW|QR 23456" \
    "N0QQQ|CLARA|NORTH HAVEN|QS 34567"; do
    IFS='|' read -r call name city zip <<<"$member"
    wait_for_text "Member Callsign:     <ENTER>=Done"
    send_keys "$call" Enter
    wait_for_text "Member Name (MAX=10 Chars):"
    send_keys "$name" Enter
    wait_for_text "Member City (MAX=20 Chars):"
    send_keys "$city" Enter
    wait_for_text "Member State/ZIP <QQ 12345>:"
    send_keys "$zip" Enter
done
wait_for_text "Member Callsign:     <ENTER>=Done"
eventually assert_row 1 "Member Callsign:     <ENTER>=Done"
# Each member is on the disk as soon as it is typed, the end record behind it, so the file
# reads the same before the entry is ended as after it.
{
    member_record W1ABC ALICE SPRINGFIELD "QQ 12345"
    member_record K5XYZ BARTHOLOMEWS LAKEVIEW "QR 23456"
    member_record N0QQQ CLARA "NORTH HAVEN" "QS 34567"
    end_record "NORTH HAVEN" "QS 34567"
} >"$E2E_TMP/created.DAT"
assert_file_bytes "$members" "$E2E_TMP/created.DAT"
send_keys Enter
wait_for_text "Hard-Copy To Page Printer <Y/N>"
send_keys N
wait_for_text "Press <ENTER> To Continue ?"
eventually assert_rows 1 "Hard-Copy To Page Printer <Y/N>" "Listing File - N31ABC.DAT" "" \
    "$(at_columns 9 "1 ." 14 W1ABC 24 ALICE 37 SPRINGFIELD 60 "QQ 12345")" \
    "$(at_columns 9 "2 ." 14 K5XYZ 24 BARTHOLOMEWS 37 LAKEVIEW 60 "QR 23456")" \
    "$(at_columns 9 "3 ." 14 N0QQQ 24 CLARA 37 "NORTH HAVEN" 60 "QS 34567")" "" \
    "Press <ENTER> To Continue ?"
assert_file_bytes "$members" "$E2E_TMP/created.DAT"
send_keys Enter
wait_for_menu

# List with a hard copy: margin, heading, two lines per member, the page filled to 66.
load_31abc L
wait_for_text "Hard-Copy To Page Printer <Y/N>"
send_keys Y
wait_for_text "Press <ENTER> To Continue ?"
eventually assert_row 4 "$(at_columns 9 "1 ." 14 W1ABC 24 ALICE 37 SPRINGFIELD 60 "QQ 12345")"
assert_row 5 "$(at_columns 9 "2 ." 14 K5XYZ 24 BARTHOLOME 37 LAKEVIEW 60 "QR 23456")"
send_keys Enter
wait_for_menu
blank_lines() {
    local i
    for ((i = 0; i < $1; i++)); do printf ' \r\n'; done
}
{
    blank_lines 6
    printf '%s\r\n' "$(at_columns 8 "NET MEMBER FILE - NET 31ABC           (N31ABC.DAT)")"
    blank_lines 1
    printf '%s\r\n \r\n' "$(at_columns 9 "1 ." 14 "W1ABC  " 24 "ALICE     " 37 \
        "SPRINGFIELD         " 60 "QQ 12345      ")" \
        "$(at_columns 9 "2 ." 14 "K5XYZ  " 24 BARTHOLOME 37 "LAKEVIEW            " 60 \
            "QR 23456      ")" \
        "$(at_columns 9 "3 ." 14 "N0QQQ  " 24 "CLARA     " 37 "NORTH HAVEN         " 60 \
            "QS 34567      ")"
    blank_lines 52
} >"$E2E_TMP/listing.PRN"
assert_file_bytes "$printer" "$E2E_TMP/listing.PRN"

# Edit: W1ABC's name; the file is rewritten when the empty callsign ends the edit.
load_31abc E
wait_for_text "Member Callsign To Edit:     <ENTER> = Done ?"
send_keys W1ABC Enter
wait_for_text "Which Item To Replace ?"
eventually assert_row 1 "$(at_columns 1 "W1ABC  " 15 "ALICE     " 29 SPRINGFIELD 57 "QQ 12345")"
send_keys N
wait_for_text "NEW Name: ?"
eventually assert_row 10 "Name - ALICE     NEW Name: ?"
send_keys ALICIA Enter
wait_for_text "ALICIA"
eventually assert_row 1 "$(at_columns 1 "W1ABC  " 15 ALICIA 29 SPRINGFIELD 57 "QQ 12345")"
send_keys Enter
wait_for_text "Member Callsign To Edit:"
assert_file_bytes "$members" "$E2E_TMP/created.DAT"
send_keys Enter
wait_for_menu
{
    member_record W1ABC ALICIA SPRINGFIELD "QQ 12345"
    member_record K5XYZ BARTHOLOME LAKEVIEW "QR 23456"
    member_record N0QQQ CLARA "NORTH HAVEN" "QS 34567"
    end_record "NORTH HAVEN" "QS 34567"
} >"$E2E_TMP/edited.DAT"
assert_file_bytes "$members" "$E2E_TMP/edited.DAT"

# Add: W9NEW behind the last member.
load_31abc A
wait_for_text "Callsign:     <ENTER> = Done ?"
send_keys W9NEW Enter
wait_for_text "Name: ?"
send_keys DAVE Enter
wait_for_text "Location: ?"
send_keys RIVERSIDE Enter
wait_for_text "State/ZIP ?"
send_keys "QT 45678" Enter
wait_for_text "Input Information On Member To Be ADDed:"
eventually assert_row 3 "Callsign:     <ENTER> = Done ?"
send_keys Enter
wait_for_menu
{
    member_record W1ABC ALICIA SPRINGFIELD "QQ 12345"
    member_record K5XYZ BARTHOLOME LAKEVIEW "QR 23456"
    member_record N0QQQ CLARA "NORTH HAVEN" "QS 34567"
    member_record W9NEW DAVE RIVERSIDE "QT 45678"
    end_record RIVERSIDE "QT 45678"
} >"$E2E_TMP/added.DAT"
assert_file_bytes "$members" "$E2E_TMP/added.DAT"

# Delete: N0QQQ after its confirmation; the records close up and the old end record stays
# behind the new one.
load_31abc D
wait_for_text "Member Callsign To DELETE:      <ENTER> = Done ?"
send_keys N0QQQ Enter
wait_for_text "Is This The Member To DELETE ?  <Y/N>"
eventually assert_rows 1 "$(at_columns 1 "N0QQQ  " 15 "CLARA     " 29 "NORTH HAVEN" 57 "QS 34567")" \
    "" "Is This The Member To DELETE ?  <Y/N>"
send_keys Y
wait_for_text "Member Callsign To DELETE:"
send_keys Enter
wait_for_menu
{
    member_record W1ABC ALICIA SPRINGFIELD "QQ 12345"
    member_record K5XYZ BARTHOLOME LAKEVIEW "QR 23456"
    member_record W9NEW DAVE RIVERSIDE "QT 45678"
    end_record RIVERSIDE "QT 45678"
    end_record RIVERSIDE "QT 45678"
} >"$E2E_TMP/deleted.DAT"
assert_file_bytes "$members" "$E2E_TMP/deleted.DAT"
[ ! -e "$WORK_DIR/N31ABC.BAK" ] || fail "a backup was made though create found no file"

# M: back to the main menu, then a net on the file just made.
send_keys M
wait_for_text "<R>un NCS Program"
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
check_in K5XYZ
check_in W9NEW
send_keys Enter
wait_for_text ">>> ROGER THESE CHECK-INS:"
wait_for_text "<New/List/Priority"
send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys K5XYZ Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "RELAY TO DALLAS, TX" Enter
wait_for_text "<<  NET MEMBERS  >>"
wait_for_text "<New/List/Priority"
send_keys I
wait_for_text "Station With Comments <CALLX> ?"
send_keys W1ABC Enter
wait_for_text "Comments: <ENTER>=Done (MAX=255 Chars)"
send_keys "NET CLOSED" Enter
wait_for_text "<R>un NCS Program"

log_entry() {   # number, then the four fields
    at_columns 2 "$1" 4 "." 6 "$2" 15 "$3" 29 "$4" 57 "$5"
}
w1abc=("W1ABC  " "ALICIA    " "SPRINGFIELD         " "QQ 12345      ")
k5xyz=("K5XYZ  " "BARTHOLOME" "LAKEVIEW            " "QR 23456      ")
w9new=("W9NEW  " "DAVE      " "RIVERSIDE           " "QT 45678      ")
in_status="   * IN 100837Z "
log_lines=(
    "$(log_entry 1 "${w1abc[@]}")" ""
    "NET DESIGNATOR - 31ABC" "NET CALL - CALLX/1" "NET OPEN DTG - 100800Z JAN 88"
    "NET CONTROL STATION - W1ABC"
    "$(log_entry 2 "${k5xyz[@]}")" "   " "$in_status"
    "$(log_entry 3 "${w9new[@]}")" "   " "$in_status"
    "* ROGERED"
    "$(at_columns 1 "${k5xyz[0]}" 15 " Comments " 29 100837Z)" "RELAY TO DALLAS, TX"
    "$(at_columns 1 "* NET CLOSED " 15 100837Z)" "   <NET MEMBERS>"
    "$(log_entry 1 "${w1abc[@]}")" "$(log_entry 2 "${k5xyz[@]}")" "$(log_entry 3 "${w9new[@]}")"
)
printf '%s\r\n' "${log_lines[@]}" >"$E2E_TMP/expected.LOG"
assert_file_bytes "$log" "$E2E_TMP/expected.LOG"

# The log's items: each line without its leading blanks, a line with a comma as two items.
items=()
for line in "${log_lines[@]}"; do
    if [ "$line" = "RELAY TO DALLAS, TX" ]; then
        items+=("RELAY TO DALLAS" "TX")
    else
        items+=("${line#"${line%%[! ]*}"}")
    fi
done
[ "${#items[@]}" = 21 ] || fail "expected 21 log items, counted ${#items[@]}"

# P at the main menu: the maintenance menu, then P there for the log files.
send_keys P
wait_for_menu
send_keys P
wait_for_text "Net LOG Filename <N0730128> ?"
eventually assert_row 2 "N1210086.LOG"
send_keys N1210086 Enter
wait_for_text "Hard-Copy Of LOG To Printer ? <Y/N>"
send_keys Y
wait_for_text "Set Printer To TOP-OF-FORM & Press <ENTER> ?"
send_keys Enter
# 21 items, then the pause; the screen is not cleared, so the items scroll up. The end of
# the log follows at once: a blank line and the last pause.
wait_for_text "Press <ENTER> To Continue ?"
eventually assert_row 25 "Press <ENTER> To Continue ?"
for i in $(seq 0 20); do
    assert_row $((i + 3)) "${items[i]}"
done
assert_row 24 ""
send_keys Enter
eventually assert_rows 21 "${items[20]}" "" "Press <ENTER> To Continue ?" "" \
    "Press <ENTER> To Continue ?"
send_keys Enter
wait_for_menu

{
    cat "$E2E_TMP/listing.PRN"
    blank_lines 6
    for item in "${items[@]}"; do printf '    %s\r\n' "$item"; done
    blank_lines 39
} >"$E2E_TMP/expected.PRN"
assert_file_bytes "$printer" "$E2E_TMP/expected.PRN"

send_keys M
wait_for_text "<R>un NCS Program"
send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"

# A create over the existing file, hung up at the third member's callsign: the file holds
# the two new members and the end record behind them (the older records behind that are
# never read), and N31ABC.BAK the roster as it was.
cp "$members" "$E2E_TMP/before_create.DAT"
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
E2E_HANG_UP=1 E2E_WRAPPER=$HANG_UP_WRAPPER start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
send_keys F
wait_for_menu
send_keys C
wait_for_text "Net Designator <31ABC>:"
send_keys 31ABC Enter
for member in "W2NEW|NEW ONE|EAST END|QT 45678" "W3NEW|NEW TWO|WEST END|QU 56789"; do
    IFS='|' read -r call name city zip <<<"$member"
    wait_for_text "Member Callsign:     <ENTER>=Done"
    send_keys "$call" Enter
    wait_for_text "Member Name (MAX=10 Chars):"
    send_keys "$name" Enter
    wait_for_text "Member City (MAX=20 Chars):"
    send_keys "$city" Enter
    wait_for_text "Member State/ZIP <QQ 12345>:"
    send_keys "$zip" Enter
done
wait_for_text "Member Callsign:     <ENTER>=Done"
hang_up_and_wait
{
    member_record W2NEW "NEW ONE" "EAST END" "QT 45678"
    member_record W3NEW "NEW TWO" "WEST END" "QU 56789"
    end_record "WEST END" "QU 56789"
    tail -c +$((3 * 53 + 1)) "$E2E_TMP/before_create.DAT"
} >"$E2E_TMP/broken_off.DAT"
assert_file_bytes "$members" "$E2E_TMP/broken_off.DAT"
assert_file_bytes "$WORK_DIR/N31ABC.BAK" "$E2E_TMP/before_create.DAT"
