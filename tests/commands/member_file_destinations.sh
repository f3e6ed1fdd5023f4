#!/bin/bash
# Where export-members writes and what import-members replaces: an existing file only when
# asked, never a member file, a device or named pipe written to as it is (one that nobody
# reads given up after 10 s, by name); new copies under names of their own, so that no file
# of the operator's is touched; the mode and symbolic links of a replaced file kept; a
# member file another copy edits, or that may not be written, refused by name.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
export LC_ALL=C

{
    member_record W1ABC ALICE SPRINGFIELD "QQ 12345"
    end_record SPRINGFIELD "QQ 12345"
} >"$WORK_DIR/N31ABC.DAT"
cp "$WORK_DIR/N31ABC.DAT" "$TOOL_TMP/N31ABC.orig"
csv='callsign,name,location,state_zip\r\nW1ABC,ALICE,SPRINGFIELD,QQ 12345\r\n'
roster_unchanged() {
    cmp -s "$WORK_DIR/N31ABC.DAT" "$TOOL_TMP/N31ABC.orig" || fail "$1: the member file changed"
}
mode_of() { stat -c %a "$1"; }

# An existing file: refused without --replace, replaced with it, keeping its mode.
printf 'MY OWN ROSTER\n' >"$WORK_DIR/roster.csv"
chmod 600 "$WORK_DIR/roster.csv"
run_tool export-members 31ABC roster.csv
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: roster.csv: the file exists; --replace replaces it\n'
assert_bytes "$WORK_DIR/roster.csv" 'MY OWN ROSTER\n'
run_tool export-members 31ABC roster.csv --replace
expect_status 0
assert_bytes "$WORK_DIR/roster.csv" "$csv"
[ "$(mode_of "$WORK_DIR/roster.csv")" = 600 ] || fail "the export made roster.csv $(mode_of "$WORK_DIR/roster.csv")"

# "-" is standard output; a device and a named pipe are written to, never replaced.
run_tool export-members 31ABC -
expect_status 0
expect_stdout "$csv"
run_tool export-members 31ABC /dev/null --replace
expect_status 0
[ -c /dev/null ] || fail "the export replaced /dev/null"
mkfifo "$WORK_DIR/pipe"
cat "$WORK_DIR/pipe" >"$TOOL_TMP/from-pipe" &
reader=$!
run_tool export-members 31ABC pipe
expect_status 0
wait "$reader"
[ -p "$WORK_DIR/pipe" ] || fail "the export replaced the named pipe"
assert_bytes "$TOOL_TMP/from-pipe" "$csv"
# A named pipe that nobody reads holds the export no longer than a stalled printer would.
run_tool export-members 31ABC pipe
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: pipe: device timeout\n'
rm "$WORK_DIR/pipe"

# A member file is never the destination, by its name in any case or through a link, even
# a link to a member file that is not there yet.
ln -s N31ABC.DAT "$WORK_DIR/link.csv"
ln -s N77XYZ.DAT "$WORK_DIR/dangling.csv"
for destination in N31ABC.DAT n31abc.dat N99.DAT link.csv dangling.csv; do
    run_tool export-members 31ABC "$destination" --replace
    expect_status 1
    expect_stderr "tallynet: $destination: a member file is never the destination of an export\n"
    roster_unchanged "export to $destination"
done
[ ! -e "$WORK_DIR/n31abc.dat" ] && [ ! -e "$WORK_DIR/N99.DAT" ] && [ ! -e "$WORK_DIR/N77XYZ.DAT" ] ||
    fail "a refused export wrote a file"
rm "$WORK_DIR/link.csv" "$WORK_DIR/dangling.csv"

# New copies never take a file that stands under their usual name, nor follow a link there.
printf 'KEEP ME\n' >"$WORK_DIR/roster.csv.new"
printf 'ANOTHER FILE\n' >"$WORK_DIR/target.txt"
ln -s target.txt "$WORK_DIR/r2.csv.new"
run_tool export-members 31ABC roster.csv --replace
expect_status 0
run_tool export-members 31ABC r2.csv
expect_status 0
assert_bytes "$WORK_DIR/roster.csv" "$csv"
assert_bytes "$WORK_DIR/r2.csv" "$csv"
assert_bytes "$WORK_DIR/roster.csv.new" 'KEEP ME\n'
assert_bytes "$WORK_DIR/target.txt" 'ANOTHER FILE\n'
[ -L "$WORK_DIR/r2.csv.new" ] || fail "the link r2.csv.new was replaced"
left=$(cd "$WORK_DIR" && ls -A | tr '\n' ' ')
[ "$left" = "N31ABC.DAT r2.csv r2.csv.new roster.csv roster.csv.new target.txt " ] ||
    fail "files left behind: $left"

# An export through a link replaces the link's file; the link stays.
mkdir "$TOOL_TMP/shared"
printf 'OLD\n' >"$TOOL_TMP/shared/everyone.csv"
ln -s "$TOOL_TMP/shared/everyone.csv" "$WORK_DIR/everyone.csv"
run_tool export-members 31ABC everyone.csv --replace
expect_status 0
[ -L "$WORK_DIR/everyone.csv" ] || fail "the export replaced the link everyone.csv"
assert_bytes "$TOOL_TMP/shared/everyone.csv" "$csv"

# An import over a member file that is a link to a roster kept elsewhere: the roster is
# replaced in its own directory, keeps its mode, and the link stays.
printf 'callsign,name,location,state_zip\r\nK1NEW,NEWCOMER,X,Y\r\n' >"$WORK_DIR/new.csv"
{ member_record K1NEW NEWCOMER X Y; end_record X Y; } >"$TOOL_TMP/new.DAT"
cp "$WORK_DIR/N31ABC.DAT" "$TOOL_TMP/shared/MASTER.DAT"
chmod 640 "$TOOL_TMP/shared/MASTER.DAT"
ln -s "$TOOL_TMP/shared/MASTER.DAT" "$WORK_DIR/N40.DAT"
run_tool import-members 40 new.csv --replace
expect_status 0
expect_stdout 'N40.DAT: 1 member\n'
[ -L "$WORK_DIR/N40.DAT" ] || fail "the import made the link N40.DAT a plain file"
cmp -s "$TOOL_TMP/shared/MASTER.DAT" "$TOOL_TMP/new.DAT" || fail "the link's roster was not replaced"
[ "$(mode_of "$TOOL_TMP/shared/MASTER.DAT")" = 640 ] || fail "the roster lost its mode"
[ "$(ls -A "$TOOL_TMP/shared" | tr '\n' ' ')" = "MASTER.DAT everyone.csv " ] ||
    fail "files left in the roster's directory: $(ls -A "$TOOL_TMP/shared")"

# A member file nobody may write is refused by name; one another copy edits is in use.
chmod 444 "$WORK_DIR/N31ABC.DAT"
run_tool import-members 31ABC new.csv --replace
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: N31ABC.DAT: read-only\n'
roster_unchanged "a read-only import"
[ "$(mode_of "$WORK_DIR/N31ABC.DAT")" = 444 ] || fail "the import changed the read-only file's mode"
chmod 644 "$WORK_DIR/N31ABC.DAT"
exec 9<"$WORK_DIR/N31ABC.DAT"
flock 9
run_tool import-members 31ABC new.csv --replace
exec 9<&-
expect_status 1
expect_stderr 'tallynet: N31ABC.DAT: in use by another copy of the program\n'
roster_unchanged "an import while another copy edits"
echo "ok"
