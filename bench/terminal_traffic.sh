#!/bin/bash
# Measures how much the program writes to the terminal for what changes on the screen,
# in a real terminal (tmux, 80x25): a scripted net of 20 check-ins, from the first key at
# the main menu to the main menu after the net is closed. Every byte the program writes
# is captured; after each key step the screen is read back and the cells whose character
# changed since the step before are counted, with the floor: the UTF-8 bytes of the changed
# glyphs, blanks counted only where the terminal cannot erase them, and the lower bound: the
# floor and a byte for each run of changed cells the cursor must reach. Prints the bytes, the
# changed cells and the bytes against the floor and the bound: a measurement, with no limit;
# where build-bench holds painter_replay (PAINTER_REPLAY names another), also the least bytes
# any painter with the terminal's codes could send over the same screens. Then runs
# idle_cpu.sh at the roster prompt, which fails plainly above its own limit.
#     bench/terminal_traffic.sh [path/to/tallynet]
# SECONDS_TO_WAIT (default 60) is passed on to idle_cpu.sh. TRAFFIC_ONLY=1 leaves the idle
# measurement out, and STEPS_FILE keeps the key steps (key_instructions.sh).
# PROGRAM_OPTIONS are given to the program (--check-in-aids). KEEP_TRAFFIC=FILE keeps every
# byte from the program's start, and FILE.steps where each key step begins and ends in it:
# build/bench/painter_replay FILE FILE.steps paints the net again under every terminal kind.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-"$repo/build/tallynet"}
check_ins=20

E2E_FAKETIME=""   # the real clock will do: its minute is counted like any other change
# Measured as an operator inside tmux has it: blanks erased in the background colour.
# E2E_KEEP_TMUX=0 measures a terminal that does not erase so: every blank written.
E2E_KEEP_TMUX=${E2E_KEEP_TMUX:-1}
. "$repo/tests/e2e/lib.sh" "$bin"

traffic="$E2E_TMP/terminal.bytes"
# Whether the terminal erases in the background colour: its description says so, or tmux.
erasing=$E2E_KEEP_TMUX
infocmp -1 "${E2E_TERM:-$(terminal_type)}" 2>/dev/null | grep -q '^[[:space:]]bce,' && erasing=1
grid="$E2E_TMP/grid"
counted_bytes=0   # the bytes captured up to the last step counted

# The screen as the terminal shows it (UTF-8 text; compared cell by cell below).
screen_grid() {
    screen_text
}

# The cells whose glyph changed between two screens, their floor in bytes, and the runs of
# changed cells the cursor must reach from where it stood (row and column, from 1): a byte
# each at the least, so that the floor and the runs are a lower bound of the change.
changed_cells() {
    python3 - "$1" "$2" "$erasing" "${3:-0 0}" <<'PYTHON'
import sys
def grid(path):
    rows = open(path, encoding="utf-8").read().split("\n")[:25]
    rows += [""] * (25 - len(rows))
    return [row.ljust(80)[:80] for row in rows]
before, after, erasing = grid(sys.argv[1]), grid(sys.argv[2]), sys.argv[3] == "1"
cursor = tuple(int(n) for n in sys.argv[4].split())
changed = [b for old, new in zip(before, after) for a, b in zip(old, new) if a != b]
floor = sum(len(c.encode()) for c in changed if c != " " or not erasing)
runs = 0
for r, (old, new) in enumerate(zip(before, after), 1):
    in_run = False
    for c, (a, b) in enumerate(zip(old, new), 1):
        if a != b and not in_run and (r, c) != cursor:
            runs += 1
        in_run = a != b
print(len(changed), floor, runs)
PYTHON
}

# Where the terminal's cursor stands: row and column, from 1.
cursor_at() {
    tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_TARGET" '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}'
}

# One line per key step: its kind, and where in the capture it begins and ends.
offsets="$E2E_TMP/offsets"

captured_bytes() {
    stat -c %s "$traffic" 2>/dev/null || echo 0
}

# Waits until the program has stopped writing: neither the captured bytes nor the screen
# change for a tenth of a second (at most 10 s).
settle() {
    local tries=200 size=-1 screen="" now_size now_screen
    while [ "$tries" -gt 0 ]; do
        now_size=$(captured_bytes)
        now_screen=$(screen_text)
        [ "$now_size" = "$size" ] && [ "$now_screen" = "$screen" ] && return 0
        size=$now_size screen=$now_screen
        sleep 0.05
        tries=$((tries - 1))
    done
    fail "the screen did not settle"
}

# Waits for the program's answer to a change of size (it repaints, so bytes come) and then
# for the screen to settle: a repaint that came late would otherwise be counted in the
# next key step.
settle_after_resize() {
    local since=$1 tries=200
    while [ "$(captured_bytes)" = "$since" ] && [ "$tries" -gt 0 ]; do
        sleep 0.05
        tries=$((tries - 1))
    done
    settle
}

# Counts the cells changed since the last count and the bytes written since then, under
# the kind of step: "typing" (a character echoed by a line entry) or "screen" (any
# other key).
count_step() {
    local kind=$1 cells size
    settle
    screen_grid >"$grid.new"
    cells=$(changed_cells "$grid" "$grid.new" "$cursor")
    mv "$grid.new" "$grid"
    cursor=$(cursor_at)
    size=$(captured_bytes)
    echo "$kind $((size - counted_bytes)) $cells" >>"$E2E_TMP/steps"
    echo "$kind $counted_bytes $size" >>"$offsets"
    counted_bytes=$size
}

# Types a text into a line entry one key at a time, each key a step of its own.
type_text() {
    local i
    for ((i = 0; i < ${#1}; i++)); do
        send_keys "${1:i:1}"
        count_step typing
    done
}

# A key that changes the screen (a command key or Enter), then a wait for the text that
# shows it was handled.
press() {
    send_keys "$1"
    wait_for_text "$2"
    count_step screen
}

# A line typed and ended with Enter.
enter_line() {
    type_text "$1"
    press Enter "$2"
}

prompt="<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"
# Members of the sample file first, then stations that are not in it.
callsigns=(K5XYZ N0QQQ W9ZZ KB2QRS AC4DE)
for i in $(seq 1 $((check_ins - ${#callsigns[@]}))); do callsigns+=("$(printf 'WB%dQ%02d' $((i % 10)) "$i")"); done
traffic_lines=("P-1 AUSTIN, TX" "R-2 HOUSTON" "C-3 W5ABC" "")

cp "$repo/examples/TALLYNET.CFG" "$repo/examples/N31ABC.DAT" "$WORK_DIR/"
read -ra program_options <<<"${PROGRAM_OPTIONS:-}"
# The program waits a second before it starts, so that the capture has its every byte.
printf '#!/bin/sh\nsleep 1\nexec "$@"\n' >"$E2E_TMP/after_a_second"
chmod +x "$E2E_TMP/after_a_second"
E2E_WRAPPER="$E2E_TMP/after_a_second ${E2E_WRAPPER:-}" start_program "${program_options[@]}"
tmux -L "$E2E_SOCKET" pipe-pane -o -t "$E2E_TARGET" "cat >> '$traffic'"
wait_for_text "QUILLO NET CONTROL PROGRAM"
sleep 1
screen_grid >"$grid"
cursor=$(cursor_at)
start_bytes=$(captured_bytes)
counted_bytes=$start_bytes

press R "Page Printer On-Line <Y/N>"
press N "Net Designator <31ABC> ?"
enter_line 31ABC "Net Call <CALLX/1> ?"
enter_line CALLX/1 "Opening DTG <100800Z JAN 88> ?"
enter_line "100800Z JAN 88" "Net Control Station <CALLX> ?"
enter_line W1ABC "$prompt"
for i in "${!callsigns[@]}"; do
    press N "CALLSIGN:  ?"
    enter_line "${callsigns[i]}" "LISTING:"
    line=${traffic_lines[i % ${#traffic_lines[@]}]}
    [ -n "$line" ] && enter_line "$line" "$line"
    press Enter "* IN "
    # A roger batch after every fourth entry (2-4, 5-8, ...) pauses nowhere, since
    # each batch ends at the newest entry; then the roster from where it stopped.
    if [ $(((i + 2) % 4)) = 0 ] || [ "$i" = $((${#callsigns[@]} - 1)) ]; then
        press Enter ">>> ROGER THESE CHECK-INS:"
        press L "<<  NET MEMBERS  >>"
    fi
done
# A full repaint: the window grows by a row and a column and the program paints all again
# (measured on its own, not as a key step). The floor of a full repaint is every glyph.
screen_grid >"$grid.full"
for _ in $(seq 25); do printf '%080d\n' 0 | tr 0 '\001'; done >"$grid.nothing"
size=$(captured_bytes)
tmux -L "$E2E_SOCKET" resize-window -t "$E2E_TARGET" -x 81 -y 26
settle_after_resize "$size"
repaint_bytes=$(($(captured_bytes) - size))
read -r _ repaint_floor _ < <(changed_cells "$grid.nothing" "$grid.full")
grown=$(captured_bytes)
tmux -L "$E2E_SOCKET" resize-window -t "$E2E_TARGET" -x 80 -y 25
settle_after_resize "$grown"
counted_bytes=$(captured_bytes)
cursor=$(cursor_at)
press I "Station With Comments <CALLX> ?"
enter_line W1ABC "Comments: <ENTER>=Done"
enter_line "NET CLOSED" "<R>un NCS Program"
tmux -L "$E2E_SOCKET" pipe-pane -t "$E2E_TARGET"   # closes the pipe
[ -n "${KEEP_TRAFFIC:-}" ] && cp "$traffic" "$KEEP_TRAFFIC" && cp "$offsets" "$KEEP_TRAFFIC.steps"
send_keys Q
wait_for_exit

[ -n "${STEPS_FILE:-}" ] && cp "$E2E_TMP/steps" "$STEPS_FILE"
awk -v check_ins="$check_ins" '
    { steps[$1]++; bytes[$1] += $2; cells[$1] += $3; floor[$1] += $4; bound[$1] += $4 + $5
      all_bytes += $2; all_cells += $3; all_floor += $4; all_bound += $4 + $5 }
    END {
        for (kind in steps)
            printf "  %-7s %4d key steps: %6d bytes, %6d cells changed, floor %6d bytes, %.3f times the floor, bound %6d, %.3f times the bound\n",
                kind, steps[kind], bytes[kind], cells[kind], floor[kind], floor[kind] ? bytes[kind] / floor[kind] : 0,
                bound[kind], bound[kind] ? bytes[kind] / bound[kind] : 0
        printf "terminal traffic of a net of %d check-ins: %d bytes written, %d cells changed, floor %d bytes, %.3f times the floor; bound %d bytes (the floor and a byte for each run of changed cells the cursor must reach), %.3f times the bound\n",
            check_ins, all_bytes, all_cells, all_floor, all_floor ? all_bytes / all_floor : 0,
            all_bound, all_bound ? all_bytes / all_bound : 0
    }' "$E2E_TMP/steps"

echo "start-up to the main menu: $start_bytes bytes"
awk -v bytes="$repaint_bytes" -v floor="$repaint_floor" 'BEGIN {
    printf "full repaint of the roster after a resize: %d bytes, floor %d bytes, %.3f times the floor\n",
        bytes, floor, floor ? bytes / floor : 0 }'
# Beside the bound, what no painter can go below with the terminal's codes: the captured
# screens painted again by painter_replay (where the benchmarks are built), which works out
# the least moves and erases any order of painting needs.
replay=${PAINTER_REPLAY:-$repo/build-bench/bench/painter_replay}
if [ -x "$replay" ] && [ -z "${STEPS_FILE:-}" ]; then
    # The replay's kinds of tmux: erasing with tabs and bare line feeds, or not erasing.
    least=$(KIND=$([ "$erasing" = 1 ] && echo 2 || echo 3) LEAST=1 "$replay" "$traffic" "$offsets" |
        sed -n 's/^  least moves and erases.* floor and those \([0-9]*\), \([0-9.]*\) times the bound.*/\1 \2/p')
    [ -n "$least" ] && awk -v bytes="$(awk '{ n += $2 } END { print n }' "$E2E_TMP/steps")" \
        -v least="${least% *}" -v times="${least#* }" 'BEGIN {
        printf "least any painter could send with these codes (painter_replay): %d bytes, %s times the bound; the program %.3f times that\n",
            least, times, bytes / least }'
fi
[ "${TRAFFIC_ONLY:-0}" = 1 ] && exit 0
idle_ok=0
bash "$repo/bench/idle_cpu.sh" roster "$bin" || idle_ok=1
[ "$idle_ok" = 0 ] || fail "the program used too much processor time at the roster prompt"
