#!/bin/bash
# export-members and import-members as whole programs: standard output and error, exit
# status, and the member files byte for byte; the refusals write nothing.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
export LC_ALL=C  # the printf widths below count bytes, as the record layout does

{
    member_record W1ABC ALICE SPRINGFIELD "QQ 12345"
    member_record K5XYZ BERNARDINO "LAKEVIEW HEIGHTS TWP" "QR 23456-7890X"
    member_record W9ZZ 'O"BRIEN' "NORTH HAVEN, EAST" "QS 34567"
    end_record "NORTH HAVEN, EAST" "QS 34567"
} >"$WORK_DIR/N31ABC.DAT"
csv='callsign,name,location,state_zip\r\nW1ABC,ALICE,SPRINGFIELD,QQ 12345\r\nK5XYZ,BERNARDINO,LAKEVIEW HEIGHTS TWP,QR 23456-7890X\r\nW9ZZ,"O""BRIEN","NORTH HAVEN, EAST",QS 34567\r\n'

# To standard output, and to a file.
run_tool export-members 31ABC
expect_status 0
expect_stdout "$csv"
expect_stderr ''
run_tool export-members 31ABC roster.csv
expect_status 0
expect_stdout ''
assert_bytes "$WORK_DIR/roster.csv" "$csv"

# Into a new member file: the same records; over an existing one only with --replace.
run_tool import-members 32XYZ roster.csv
expect_status 0
expect_stdout 'N32XYZ.DAT: 3 members\n'
expect_stderr ''
cmp "$WORK_DIR/N31ABC.DAT" "$WORK_DIR/N32XYZ.DAT" || fail "the imported member file differs"
printf 'callsign,name,location,state_zip\r\nK1NEW,NEWCOMER,X,Y\r\n' >"$WORK_DIR/new.csv"
run_tool import-members 32XYZ new.csv
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: N32XYZ.DAT: the member file exists; --replace replaces it\n'
cmp "$WORK_DIR/N31ABC.DAT" "$WORK_DIR/N32XYZ.DAT" || fail "a refused import changed the file"
run_tool import-members 32XYZ new.csv --replace
expect_status 0
expect_stdout 'N32XYZ.DAT: 1 member\n'
# Replaced whole: the older, longer file's records do not stay behind the new end record.
{ member_record K1NEW NEWCOMER X Y; end_record X Y; } >"$TOOL_TMP/N32XYZ.expected"
cmp "$WORK_DIR/N32XYZ.DAT" "$TOOL_TMP/N32XYZ.expected" || fail "the replaced file is not the new one alone"

# Fields a spreadsheet would run as formulas go out behind a "'" and come back unchanged.
{
    member_record W1ABC "=1+1" '=HYPERLINK("x")' "-12345"
    member_record K5XYZ "@HOME" "'=QUOTED" "+49 30"
    end_record "'=QUOTED" "+49 30"
} >"$WORK_DIR/N40.DAT"
run_tool export-members 40
expect_status 0
expect_stdout '%s\r\n' "callsign,name,location,state_zip" \
    "W1ABC,'=1+1,\"'=HYPERLINK(\"\"x\"\")\",'-12345" "K5XYZ,'@HOME,''=QUOTED,'+49 30"
cp "$TOOL_TMP/stdout" "$WORK_DIR/formulas.csv"
run_tool import-members 41 formulas.csv
expect_status 0
cmp "$WORK_DIR/N40.DAT" "$WORK_DIR/N41.DAT" || fail "the guarded fields did not come back byte for byte"

# Fifty members with PC characters: to CSV and back unchanged.
for i in $(seq 1 50); do
    high=$(printf "\\$(printf '%03o' $((127 + i * 2)))")
    location="CITY ${high}, \"${high}\""
    state_zip="$high$high ${i}"
    member_record "K${i}AB" "N${high}ME" "$location" "$state_zip"
done >"$WORK_DIR/N50.DAT"
# The end record repeats the last member's fields, as every writer of member files does.
end_record "$location" "$state_zip" >>"$WORK_DIR/N50.DAT"
run_tool export-members 50 fifty.csv
expect_status 0
grep -q $'^K1AB,N\xc3\xbcME,"CITY \xc3\xbc, ""\xc3\xbc""",\xc3\xbc\xc3\xbc 1\r$' "$WORK_DIR/fifty.csv" ||
    fail "the CSV does not hold member 1 in UTF-8: $(head -2 "$WORK_DIR/fifty.csv")"
run_tool import-members 51 fifty.csv
expect_status 0
expect_stdout 'N51.DAT: 50 members\n'
cmp "$WORK_DIR/N50.DAT" "$WORK_DIR/N51.DAT" || fail "50 members did not come back byte for byte"

# Callsigns as a spreadsheet may hold them: stored in upper case without the blanks around,
# so that the stations are found at check-in; the changes counted.
printf 'callsign,name,location,state_zip\r\n w1abc ,ALICE,X,Y\r\nk5xyz,BOB,X,Y\r\nN0QQQ,CLARA,X,Y\r\n' \
    >"$WORK_DIR/lower.csv"
run_tool import-members 33 lower.csv
expect_status 0
expect_stdout 'N33.DAT: 3 members; 2 callsigns put in upper case without blanks around\n'
expect_stderr ''
{ member_record W1ABC ALICE X Y; member_record K5XYZ BOB X Y; member_record N0QQQ CLARA X Y
  end_record X Y; } >"$TOOL_TMP/N33.expected"
cmp "$WORK_DIR/N33.DAT" "$TOOL_TMP/N33.expected" || fail "the callsigns were not stored in upper case"

# Refusals: the line and the field named, status 1, nothing written.
refused() {   # the CSV text (printf format), then the expected message
    printf -- "$1" >"$WORK_DIR/bad.csv"
    run_tool import-members 77 bad.csv
    expect_status 1
    expect_stdout ''
    expect_stderr "tallynet: bad.csv $2\n"
    [ ! -e "$WORK_DIR/N77.DAT" ] || fail "a refused import wrote N77.DAT"
    [ ! -e "$WORK_DIR/N77.DAT.new" ] || fail "a refused import left N77.DAT.new"
}
header='callsign,name,location,state_zip\r\n'
refused "${header}W1ABC,JOHNATHANXX,X,Y\r\n" 'line 2, field name: 11 characters; the field holds 10'
refused "${header}W1ABC,A,B,C\r\n\r\nW1ABC,D,E,F\r\n" \
    'line 4, field callsign: W1ABC repeats the callsign of line 2; the program could only reach the first'
refused "${header}K1A,\xe2\x82\xac,X,Y\r\n" \
    'line 2, field name: character 1 (U+20AC) has no form in the PC character set'
refused "${header}K1A,N,L,S\r\nW1 AB,N,L,S\r\n" \
    'line 3, field callsign: W1 AB holds a blank as character 3; a callsign holds only letters, digits and /'
refused "${header}K1A,\"OPEN,X,Y\r\n" 'line 2: malformed CSV: a quoted field has no closing quote'
refused "$header$(for i in $(seq 1 51); do printf 'K%dA,N,L,S\\r\\n' "$i"; done)" \
    'line 52: a member file holds at most 50 members'

# A file-size limit: the write fails by name, no copy is left and no member file made. (The
# limit is the tool's alone: its report goes through a pipe to a writer without one.)
{
    limited=0
    (cd "$WORK_DIR" && ulimit -f 0 && exec "$TOOL_BIN" import-members 79 new.csv) \
        </dev/null 2>&1 >/dev/null || limited=$?
    echo "status $limited"
} | cat >"$TOOL_TMP/limited"
assert_bytes "$TOOL_TMP/limited" 'tallynet: N79.DAT: file too large\nstatus 1\n'
[ -z "$(cd "$WORK_DIR" && ls N79* 2>/dev/null)" ] || fail "a failed import left $(cd "$WORK_DIR" && ls N79*)"

# Files that are not there, names that leave the directory, and calls that are wrong.
run_tool export-members 99
expect_status 1
expect_stdout ''
expect_stderr 'tallynet: N99.DAT: file not found\n'
[ ! -e "$WORK_DIR/N99.DAT" ] || fail "the export created N99.DAT"
run_tool export-members ../x
expect_status 1
expect_stderr 'tallynet: N../x.DAT: bad file name\n'
run_tool import-members 78 missing.csv
expect_status 1
expect_stderr 'tallynet: missing.csv: file not found\n'
for mistake in "export-members|export-members: wrong number of arguments" \
    "import-members 31ABC|import-members: wrong number of arguments" \
    "import-members 31ABC a.csv --force|import-members: unknown option --force"; do
    IFS='|' read -r call fault <<<"$mistake"
    # shellcheck disable=SC2086 # the call is split into its words on purpose
    run_tool $call
    expect_status 2
    expect_usage_error "$fault"
done
echo "ok"
