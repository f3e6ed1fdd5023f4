#!/bin/bash
# Start-up: the banner and main menu at their rows in the configured colours, a redraw
# that reads the configuration file again on any key but the menu letters, and "Q"
# ending the program with status 0 and the last screen left readable.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

border="              *******************************************"
inner="              *                                         *"
title="              *        QUILLO NET CONTROL PROGRAM       *"
menu_top="              <F>ile Maintenance          <R>un NCS Program "
menu_bottom="              <P>rint LOG File            <Q>uit To MSDOS"

assert_main_menu() {
    assert_row 1 ""
    assert_row 2 "$border"
    assert_row 3 "$inner"
    assert_row 4 "$title"
    assert_row 5 "$inner"
    local edition
    edition=$(screen_row 6)
    [[ "$edition" =~ ^\ {14}\*.{41}\*\ {23}$ ]] ||
        fail "row 6 is no edition line inside the box: \"$edition\""
    assert_row 7 "$inner"
    assert_row 8 "$border"
    assert_row 9 ""
    assert_row 10 "$menu_top"
    assert_row 11 ""
    assert_row 12 "$menu_bottom"
    local row
    for row in $(seq 13 25); do assert_row "$row" ""; done
    assert_cursor 13 18
}

# The menu's text carries the colours; every other cell, written as a blank or only
# cleared, shows the background (the foreground and blinking of a blank are not seen).
assert_menu_colours() {
    local attr=$1 cell
    for cell in "2 15" "4 24" "10 15" "10 59" "12 57"; do
        assert_cell_attr "${cell% *}" "${cell#* }" "$attr"
    done
    local background=${attr#* }
    background=${background%% *}
    for cell in "1 1" "10 60" "13 1" "25 80"; do
        assert_cell_attr "${cell% *}" "${cell#* }" "fg=* $background blink=* reverse=0"
    done
}

cp "$(dirname "${BASH_SOURCE[0]}")/../../examples/N31ABC.DAT" "$WORK_DIR/"
printf '0,14,1\r\n' >"$WORK_DIR/TALLYNET.CFG"
start_program
wait_for_text "QUILLO NET CONTROL PROGRAM"
eventually assert_main_menu
assert_menu_colours "fg=$(pc_colour 14) bg=$(pc_colour 1) blink=0 reverse=0"

# Each key rereads the configuration file: the new colours prove the redraw. The first
# number is not used, numbers may stand on lines of their own, a foreground of 16-31
# blinks, and a background of 8-15 shows as 0-7.
redraws=(
    "r|3\r\n30\r\n9\r\n|fg=$(pc_colour 14) bg=$(pc_colour 1) blink=1 reverse=0"
    "Enter|0 7 4\r\n|fg=$(pc_colour 7) bg=$(pc_colour 4) blink=0 reverse=0"
    "F1|5,15,2\r\n|fg=$(pc_colour 15) bg=$(pc_colour 2) blink=0 reverse=0"
    "7|0,0,15\r\n|fg=$(pc_colour 0) bg=$(pc_colour 7) blink=0 reverse=0"
)
for case in "${redraws[@]}"; do
    IFS='|' read -r key config attr <<<"$case"
    printf %b "$config" >"$WORK_DIR/TALLYNET.CFG"
    send_keys "$key"
    # The last letter of the menu is drawn last.
    wait_for_cell_attr 12 57 "$attr"
    program_running || fail "key $key ended the program"
    eventually assert_main_menu
    assert_menu_colours "$attr"
done

send_keys Q
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "\"Q\" ended the program with status $EXIT_CODE, expected 0"
# The last screen is written out as text after the terminal is restored.
final=$(tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_TARGET" -S - -E -)
for line in "$border" "$title" "$(trim_trailing_blanks "$menu_top")" "$menu_bottom"; do
    grep -qxF -- "$line" <<<"$final" || fail "after the exit the screen lacks the line \"$line\""
done
