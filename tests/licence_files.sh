# shellcheck shell=bash
# The FCC's records for the tests of the licence database, written in the FCC's layout:
# pipe-delimited fields, each where the FCC's definitions put it, CR LF at the end.

# A record of N fields with the fields given set: record N POS=VALUE...
record() {
    local n=$1 i
    shift
    local -a fields
    for ((i = 1; i <= n; i++)); do fields[i]=; done
    for pair in "$@"; do fields[${pair%%=*}]=${pair#*=}; done
    local IFS='|'
    printf '%s\r\n' "${fields[*]:1}"
}
# EN (30 fields): USI CALL FIRST MI LAST CITY STATE ZIP.
en() { record 30 1=EN 2="$1" 5="$2" 9="$3" 10="$4" 11="$5" 17="$6" 18="$7" 19="$8"; }
# HD (59 fields): USI CALL STATUS EXPIRY (mm/dd/yyyy).
hd() { record 59 1=HD 2="$1" 5="$2" 6="$3" 7=HA 9="$4"; }
# AM (18 fields): USI CALL CLASS.
am() { record 18 1=AM 2="$1" 5="$2" 6="$3"; }
