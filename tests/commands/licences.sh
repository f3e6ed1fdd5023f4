#!/bin/bash
# import-licences and lookup as whole programs: the FCC's files and ISED's list written here
# in their formats, imported into the database at --db, at TALLYNET_LICENCES or under
# XDG_DATA_HOME; lookup's lines and CSV byte for byte and its exit status; a folder that
# cannot be written and a full disk refused by name with the old database still answering
# (those two on a tmpfs, which needs root: skipped otherwise).
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
unset TALLYNET_LICENCES XDG_DATA_HOME

. "$(dirname "${BASH_SOURCE[0]}")/../licence_files.sh"

cd "$WORK_DIR"
{ en 101 W9ZZ JOHN Q SMITH PEORIA IL 61602; en 102 K1OLD ANN '' LEE BOSTON MA 021081234; } >EN.dat
{ hd 101 W9ZZ A 05/01/2031; hd 102 K1OLD C 01/01/2030; } >HD.dat
{ am 101 W9ZZ G; am 102 K1OLD E; } >AM.dat
printf '%s\r\n' \
    'callsign;first_name;surname;address_line;city;prov_cd;postal_code;qual_a;qual_b;qual_c;qual_d;qual_e;club_name;club_name_2;club_address;club_city;club_prov_cd;club_postal_code' \
    'VE3ABC;Marie;Tremblay;1 RUE;OTTAWA;ON;K1A0B1;A;;;D;;;;;;;' >amateur_delim.txt

run_tool import-licences --db l.sqlite EN.dat HD.dat AM.dat amateur_delim.txt
expect_status 0
expect_stdout 'l.sqlite: 7 records read, 0 lines refused; 3 licences in the database\n'
expect_stderr ''

run_tool lookup --db l.sqlite w9zz K1OLD VE3ABC/M
expect_status 0
expect_stdout '%s\n' 'W9ZZ  JOHN Q SMITH  PEORIA IL 61602  GENERAL  ACTIVE TO 2031-05-01' \
    'K1OLD  ANN LEE  BOSTON MA 02108-1234  EXTRA  CANCELLED' \
    'VE3ABC/M  MARIE TREMBLAY  OTTAWA ON K1A0B1  ADVANCED  ACTIVE'
run_tool lookup --db l.sqlite W9ZZ N0NE
expect_status 1
expect_stdout '%s\n' 'W9ZZ  JOHN Q SMITH  PEORIA IL 61602  GENERAL  ACTIVE TO 2031-05-01' \
    'N0NE: not in the licence database'
run_tool lookup --db l.sqlite --csv W9ZZ N0NE
expect_status 1
expect_stdout '%s\r\n' \
    'callsign,first_name,middle_initial,last_name,city,state,zip,operator_class,status,expiry,source_file,source_date' \
    "W9ZZ,JOHN,Q,SMITH,PEORIA,IL,61602,GENERAL,ACTIVE,2031-05-01,HD.dat,$(date -u -r HD.dat +%F)"
expect_stderr 'N0NE: not in the licence database\n'

# The database's place without --db: TALLYNET_LICENCES, then XDG_DATA_HOME, then HOME.
TALLYNET_LICENCES=$WORK_DIR/l.sqlite run_tool lookup W9ZZ
expect_status 0
XDG_DATA_HOME=$WORK_DIR/data run_tool import-licences HD.dat EN.dat
expect_stdout '%s\n' "$WORK_DIR/data/tallynet/licences.sqlite: 4 records read, 0 lines refused; 2 licences in the database"
HOME=$WORK_DIR/home run_tool lookup K1OLD
expect_status 1
expect_stderr 'tallynet: lookup: no licence database at %s (tallynet import-licences makes one)\n' \
    "$WORK_DIR/home/.local/share/tallynet/licences.sqlite"

# Lines refused by file and line; a file of another kind refused at its first line.
{ cat EN.dat; printf 'EN|103|||W1X|L\r\n'; } >EN2.dat
run_tool import-licences --db l.sqlite EN2.dat HD.dat
expect_status 0
expect_stdout 'l.sqlite: 5 records read, 1 line refused; 3 licences in the database\n'
expect_stderr 'tallynet: EN2.dat:3: too few fields (6, at least 19 wanted)\n'
printf 'call,name\n' >calls.csv
run_tool import-licences --db l.sqlite calls.csv
expect_status 1
expect_stderr '%s\n' "tallynet: import-licences: calls.csv:1: not an FCC EN, HD or AM file nor ISED's amateur list; the licence database is as it was"
run_tool import-licences --db l.sqlite
expect_status 2
expect_usage_error 'import-licences: no file to import'

[ "$(id -u)" = 0 ] || { echo "SKIP: a read-only folder and a full disk need a tmpfs (root)"; exit 77; }
mkdir disk
mount -t tmpfs -o size=200k tallynet-licences disk 2>/dev/null ||
    { echo "SKIP: no tmpfs here"; exit 77; }
trap 'umount disk 2>/dev/null || umount -l disk; rm -rf "$TOOL_TMP"' EXIT
run_tool import-licences --db disk/l.sqlite EN.dat HD.dat AM.dat
expect_status 0
for ((i = 1000; i < 5000; i++)); do en "$i" "W1A$i" NAME '' LAST CITY CT 06111; done >big-EN.dat
for ((i = 1000; i < 5000; i++)); do hd "$i" "W1A$i" A 01/01/2030; done >big-HD.dat
run_tool import-licences --db disk/l.sqlite big-EN.dat big-HD.dat
expect_status 1
grep -q '^tallynet: import-licences: .*disk full.*; the licence database is as it was$' "$TOOL_TMP/stderr" ||
    fail "a full disk was not reported as such"
[ "$(ls disk)" = l.sqlite ] || fail "the full disk kept $(ls disk)"
run_tool lookup --db disk/l.sqlite W9ZZ
expect_status 0
mount -o remount,ro disk
run_tool import-licences --db disk/l.sqlite EN.dat HD.dat
expect_status 1
grep -q '^tallynet: import-licences: disk/l.sqlite.new.[0-9]*: Read-only file system (creating the new database); the licence database is as it was$' "$TOOL_TMP/stderr" ||
    fail "a read-only folder was not reported as such"
run_tool lookup --db disk/l.sqlite W9ZZ
expect_status 0
