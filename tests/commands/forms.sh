#!/bin/bash
# The reports a net manager files, from the built binary over hand-laid logs and a journal:
# the counts from a journal (exact) and from its log alone (marked uncertain), the ICS-309
# pages and CSV against expected files, the session radiogram typed out by hand, and the
# totals of 31 nets in a month with an unreadable log among them.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
FORMS="$(dirname "${BASH_SOURCE[0]}")/forms"
cp "$FORMS"/N121023?.LOG "$FORMS"/N1210237.JNL "$WORK_DIR/"
faketime_library=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime_library" ] || { echo "SKIP: libfaketime is not installed"; exit 77; }
# A sanitizer build wants its runtime first; libfaketime before it does no harm.
at_clock() {
    TZ=UTC LD_PRELOAD=$faketime_library FAKETIME="@2026-12-24 17:06:00" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
}

# A net killed and resumed, read from its journal: W9ZZ's "R-1 TO PARIS" and "R-2 TO
# PEORIA" and W1XYZ's "C-K5XYZ RE PICNIC" are exactly two routine lines and one contact.
counts() {
    printf '%s\n' "  Check-ins:           3 entries, 3 stations" "  QNI:                 3" \
        "  QTC:                 1" "  Contacts made:       0" "  Priority traffic:    0 listed$1, 0 handled" \
        "  Routine traffic:     2 listed, 1 handled" "  Contacts:            1 listed, 0 handled" \
        "  Stations closed:     0" "  Comments:            0" "  Closing DTG:         110005Z"
}
head_of() {
    printf '%s\n' "$1" "" "Net 1 in N1210237.LOG" "  Net designator:      31ABC" \
        "  Net call:            CALLX/1" "  Opening DTG:         102330Z DEC 26" \
        "  Net control station: W1ABC JOHN 2330Z"
}
run_tool report N1210237.LOG
expect_status 0
expect_stdout '%s' "$(head_of "Read from the journal N1210237.JNL"; counts "")
"
# Its radiogram from the journal: 23:30 to 00:05 the next day, one item handled.
run_tool report --radiogram N1210237.LOG --place "Peoria, Ill."
expect_status 0
expect_stdout '%s\n' "NR 1 R W1ABC 10 PEORIA ILL 0005Z DEC 11" "NET MANAGER" "BT" "NET CALLX/1 QNI 3 QTC" \
    "1 QTR 35 NCS W1ABC" "BT" "W1ABC"
# The same log alone: PARIS and PEORIA may each start a priority line, so the count is marked.
mv "$WORK_DIR/N1210237.JNL" "$WORK_DIR/SAVED.JNL"
run_tool report N1210237.LOG
expect_status 0
expect_stdout '%s' "$(head_of "Read from the log N1210237.LOG (no journal)"; counts " uncertain")
"
# A log whose every listing has one line only: nothing is uncertain.
run_tool report N1210238.LOG
grep -q uncertain "$TOOL_TMP/stdout" && fail "a certain split is marked uncertain"
grep -qx "  Priority traffic:    1 listed, 0 handled" "$TOOL_TMP/stdout" || fail "P-1 AUSTIN not counted"

# The numbers of that net: K5XYZ in twice is one station, W9ZZ corrected to N0QQQ another;
# one priority and two routine messages handled, and one contact made.
run_tool report N1210236.LOG
expect_status 0
expect_stdout '%s\n' "Read from the log N1210236.LOG (no journal)" "" "Net 1 in N1210236.LOG" \
    "  Net designator:      31ABC" "  Net call:            CALLX/1" \
    "  Opening DTG:         102330Z DEC 26" \
    "  Net control station: W1ABC JOHN 2330Z; K5XYZ 0005Z" \
    "  Check-ins:           4 entries, 3 stations" "  QNI:                 3" \
    "  QTC:                 3" "  Contacts made:       1" \
    "  Priority traffic:    2 listed uncertain, 1 handled" \
    "  Routine traffic:     4 listed, 2 handled" "  Contacts:            3 listed, 1 handled" \
    "  Stations closed:     1" "  Comments:            1" "  Closing DTG:         110015Z"

# A relief net control station that the check-ins do not name takes its name from the net's
# member file beside the log, on the report and in block 4.
mkdir "$WORK_DIR/members"
cp "$FORMS/N1210236.LOG" "$WORK_DIR/members/"
{ member_record K5XYZ BOB LAKEVIEW "QR 23456"; end_record LAKEVIEW "QR 23456"; } \
    >"$WORK_DIR/members/N31ABC.DAT"
run_tool report members/N1210236.LOG
grep -qx '  Net control station: W1ABC JOHN 2330Z; K5XYZ BOB 0005Z' "$TOOL_TMP/stdout" ||
    fail "the member file's name is not the relief station's"
run_tool report --ics309 members/N1210236.LOG
grep -q '^| 4. Radio Operator: W1ABC JOHN 2330Z; K5XYZ BOB 0005Z ' "$TOOL_TMP/stdout" ||
    fail "block 4 lacks the member file's name"

# The ICS-309 of a net with traffic in all three lists handled and added, a station closed
# and checked in again, a corrected callsign, a comment, a resumption with a relief NCS,
# closed after midnight.
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics309 N1210236.LOG --incident "WINTER STORM" \
    --activation 2026-0142 --prepared-by "ALICE W1ABC" --position "NET MANAGER") \
    >"$TOOL_TMP/stdout" 2>"$TOOL_TMP/stderr" || fail "report --ics309 failed"
cmp "$TOOL_TMP/stdout" "$FORMS/ics309.txt" || fail "the ICS-309 pages differ from forms/ics309.txt"
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics309 --csv N1210236.LOG) >"$TOOL_TMP/stdout"
cmp "$TOOL_TMP/stdout" "$FORMS/ics309.csv" || fail "the ICS-309 CSV differs from forms/ics309.csv"

# A form is never written over a log, a journal or a member file.
for name in N1210236.LOG n1210237.jnl N31ABC.DAT; do
    run_tool report --ics309 N1210238.LOG --pdf "$name"
    expect_status 1
    expect_stderr "tallynet: $name: a log, journal or member file is never the destination of a form\n"
done
cmp "$WORK_DIR/N1210236.LOG" "$FORMS/N1210236.LOG" || fail "a form was written over a log"

# The same form as a PDF: every line of the text form, field by field and row by row, is in
# the PDF's text in the same order; the Greek and Japanese texts as typed; US Letter.
# pdftotext sets the texts where the grid puts them; the rules of the text are lines there.
words_only() { tr -d '\f' | sed -e 's/[|+]/ /g' -e 's/-\{3,\}/ /g' -e 's/  */ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$'; }
typed=(--incident "WINTER STORM ΘΕΣΣΑΛΟΝΙΚΗ" --activation 2026-0142 --prepared-by "山田太郎 W1ABC"
    --position "NET MANAGER")
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics309 N1210236.LOG "${typed[@]}") >"$TOOL_TMP/form.txt"
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics309 N1210236.LOG "${typed[@]}" --pdf ics309.pdf) \
    >"$TOOL_TMP/stdout" 2>"$TOOL_TMP/stderr" || fail "report --ics309 --pdf failed"
expect_stdout ''
pdfinfo "$WORK_DIR/ics309.pdf" | grep -qx 'Page size: *612 x 792 pts (letter)' || fail "the PDF is not on US Letter"
pdftotext -layout "$WORK_DIR/ics309.pdf" - | words_only >"$TOOL_TMP/pdf.words"
words_only <"$TOOL_TMP/form.txt" >"$TOOL_TMP/form.words"
grep -qx '6. Prepared By: 山田太郎 W1ABC' "$TOOL_TMP/form.words" || fail "the preparer's name is not as typed"
grep -qx '1. Incident Name: WINTER STORM ΘΕΣΣΑΛΟΝΙΚΗ' "$TOOL_TMP/form.words" || fail "the incident is not as typed"
diff "$TOOL_TMP/form.words" "$TOOL_TMP/pdf.words" || fail "the PDF does not hold the text form's lines"

# A net of 50 check-ins, each row two lines long, fills three pages; each page has blocks 1
# to 4 and its number, on A4 paper as asked; every page renders.
{
    printf '%s\r\n' "$(at_columns 1 " 1 . W1ABC" 15 "???" 29 "???" 43 "???")" "" \
        "NET DESIGNATOR - 31ABC" "NET CALL - CALLX/1" "NET OPEN DTG - 102000Z DEC 26" \
        "NET CONTROL STATION - W1ABC"
    for n in $(seq 2 51); do
        printf '%s\r\n' "$(at_columns 1 " $n . W${n}XX" 15 "???" 29 "???" 43 "???")" \
            "  R-1 FOR SPRINGFIELD AND SHELBYVILLE   " "   * IN 102010Z "
    done
    printf '%s\r\n' "$(at_columns 1 "* NET CLOSED " 15 102130Z)" "   <NET MEMBERS>"
} >"$WORK_DIR/N1210206.LOG"
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics309 N1210206.LOG --incident FLOOD) >"$TOOL_TMP/long.txt"
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics309 N1210206.LOG --incident FLOOD --pdf long.pdf \
    --paper a4) || fail "the long net's PDF failed"
pdfinfo "$WORK_DIR/long.pdf" | grep -qx 'Pages: *3' || fail "the long net's PDF has not three pages"
pdfinfo "$WORK_DIR/long.pdf" | grep -q 'Page size: *595.276 x 841.89 pts (A4)' || fail "the PDF is not on A4"
for page in 1 2 3; do
    pdftotext -layout -f "$page" -l "$page" "$WORK_DIR/long.pdf" - | words_only >"$TOOL_TMP/page.words"
    for line in "1. Incident Name: FLOOD" "2. Operational Period: From 102000Z DEC 2026 To 102130Z DEC 2026" \
        "3. Radio Net Name: CALLX/1" "4. Radio Operator: W1ABC 2000Z" "8. Page $page of 3"; do
        grep -qxF "$line" "$TOOL_TMP/page.words" || fail "page $page of the PDF lacks \"$line\""
    done
done
pdftotext -layout "$WORK_DIR/long.pdf" - | words_only >"$TOOL_TMP/pdf.words"
words_only <"$TOOL_TMP/long.txt" >"$TOOL_TMP/form.words"
diff "$TOOL_TMP/form.words" "$TOOL_TMP/pdf.words" || fail "the long PDF does not hold the text form's lines"
pdftoppm -r 40 -png "$WORK_DIR/long.pdf" "$TOOL_TMP/long"
[ "$(ls "$TOOL_TMP"/long-*.png | wc -l)" = 3 ] || fail "the PDF's pages do not all render"

# The ICS-214 activity log of the net with the hand-off: its stations once each as
# corrected, its notable activities with their dates over midnight; the PDF holds its lines.
agency=(--incident "WINTER STORM" --prepared-by "ALICE W1ABC" --position "NET MANAGER"
    --agency "ARES DISTRICT 5")
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics214 N1210236.LOG "${agency[@]}") \
    >"$TOOL_TMP/stdout" 2>"$TOOL_TMP/stderr" || fail "report --ics214 failed"
cmp "$TOOL_TMP/stdout" "$FORMS/ics214.txt" || fail "the ICS-214 pages differ from forms/ics214.txt"
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics214 N1210236.LOG "${agency[@]}" --pdf ics214.pdf) ||
    fail "report --ics214 --pdf failed"
pdftotext -layout "$WORK_DIR/ics214.pdf" - | words_only >"$TOOL_TMP/pdf.words"
words_only <"$FORMS/ics214.txt" >"$TOOL_TMP/form.words"
diff "$TOOL_TMP/form.words" "$TOOL_TMP/pdf.words" || fail "the ICS-214 PDF does not hold the text form's lines"
# Fifty-one stations run on to a second page, under their title and headings again.
(cd "$WORK_DIR" && at_clock "$TOOL_BIN" report --ics214 N1210206.LOG) >"$TOOL_TMP/long214.txt"
[ "$(grep -c "ACTIVITY LOG  " "$TOOL_TMP/long214.txt")" = 2 ] || fail "the long ICS-214 is not two pages"
grep -q '^| 6. Resources Assigned (continued) ' "$TOOL_TMP/long214.txt" || fail "no continued resources"
grep -q '^|    Page 2 of 2 ' "$TOOL_TMP/long214.txt" || fail "no page 2 of 2"

# The session radiogram: 23:30 to 00:15 is QTR 45, three messages handled (one priority, two
# routine; the contact made is no message); the text has ten words, CALLX/1 being one.
run_tool report --radiogram N1210236.LOG --number 12 --place "Springfield, IL" --to "w9nm, o'neil."
expect_status 0
expect_stdout '%s\n' "NR 12 R K5XYZ 10 SPRINGFIELD IL 0015Z DEC 11" "W9NM ONEIL" "BT" \
    "NET CALLX/1 QNI 3 QTC" "3 QTR 45 NCS K5XYZ" "BT" "K5XYZ"
# The same radiogram on the message form, as a PDF: the preamble's boxes, address, text and
# signature hold what the message text does.
(cd "$WORK_DIR" && "$TOOL_BIN" report --radiogram N1210236.LOG --number 12 --place "Springfield, IL" \
    --to W9NM --pdf radiogram.pdf) || fail "report --radiogram --pdf failed"
pdftotext -layout "$WORK_DIR/radiogram.pdf" - | words_only >"$TOOL_TMP/pdf.words"
printf '%s\n' RADIOGRAM "NUMBER PREC HX STATION CHECK PLACE OF ORIGIN FILED DATE" \
    "12 R K5XYZ 10 SPRINGFIELD IL 0015Z DEC 11" "TO: W9NM" "NET CALLX/1 QNI 3 QTC" \
    "3 QTR 45 NCS K5XYZ" "SIGNATURE: K5XYZ" "Page 1 of 1" >"$TOOL_TMP/expected.words"
diff "$TOOL_TMP/expected.words" "$TOOL_TMP/pdf.words" || fail "the radiogram's PDF differs"
# The place of origin is required: without it, or with no word in it, one line names --place.
for place in "" "--place ..."; do
    # shellcheck disable=SC2086 # the option and its value are split on purpose
    run_tool report --radiogram N1210238.LOG $place
    expect_status 2
    expect_stdout ''
    expect_usage_error "report: --radiogram needs --place PLACE, the place of origin"
done
# Letters of every script in upper case, as typed otherwise (UTF-8).
run_tool report --radiogram N1210238.LOG --place "Zürich, Ελλάδα" --to "école"
expect_status 0
expect_stdout '%s\n' "NR 1 R W1ABC 10 ZÜRICH ΕΛΛΆΔΑ 2345Z DEC 10" "ÉCOLE" "BT" "NET CALLX/1 QNI 3 QTC" \
    "0 QTR 15 NCS W1ABC" "BT" "W1ABC"

# 31 nets of December 2026, one log each: the NCS and day mod 3 stations; each closed at
# 20:45, but day 15's at 00:10 the next day and day 31's at 00:15 on the first of January.
logs=()
for day in $(seq -w 1 31); do
    close="${day}2045Z"
    [ "$day" = 15 ] && close=160010Z
    [ "$day" = 31 ] && close=010015Z
    {
        printf '%s\r\n' "$(at_columns 1 " 1 . W1ABC" 15 "???" 29 "???" 43 "???")" "" \
            "NET DESIGNATOR - 31ABC" "NET CALL - CALLX/1" "NET OPEN DTG - ${day}2000Z DEC 26" \
            "NET CONTROL STATION - W1ABC"
        for n in $(seq 2 $((1 + 10#$day % 3))); do
            printf '%s\r\n' "$(at_columns 1 " $n . W${n}XX" 15 "???" 29 "???" 43 "???")" "   " \
                "   * IN ${day}2010Z "
        done
        printf '%s\r\n' "$(at_columns 1 "* NET CLOSED " 15 "$close")" "   <NET MEMBERS>"
    } >"$WORK_DIR/N12${day}206.LOG"
    logs+=("N12${day}206.LOG")
done
printf 'NOT A LOG\r\n' >"$WORK_DIR/N1299996.LOG"
# Named in no order of dates: the sessions come in date order all the same.
run_tool report --totals "${logs[@]:20}" N1299996.LOG "${logs[@]:0:20}"
expect_status 1
expect_stderr 'tallynet: N1299996.LOG line 1: expected the check-in of entry 1, the net control station, that opens a net (left out)\n'
{
    echo "Sessions"
    echo "NET CALL   DATE        QNI LISTED  QTC CONTACTS   QTR NCS      LOG"
    for day in $(seq -w 1 31); do
        qtr=45
        [ "$day" = 15 ] && qtr=250
        [ "$day" = 31 ] && qtr=255
        printf 'CALLX/1    2026-12-%s %4d      0    0        0 %5d W1ABC    N12%s206.LOG\n' \
            "$day" $((1 + 10#$day % 3)) "$qtr" "$day"
    done
    echo
    echo "Totals by net call"
    echo "NET CALL   SESSIONS   QNI   QTC CONTACTS    QTR AVERAGE QNI"
    echo "CALLX/1          31    62     0        0   1810         2.0"
    echo
    echo "Stations"
    echo "STATION   SESSIONS AS NCS"
    echo "W1ABC           31     31"
    echo "W2XX            21      0"
    echo "W3XX            10      0"
} >"$TOOL_TMP/expected.txt"
cmp "$TOOL_TMP/stdout" "$TOOL_TMP/expected.txt" || { diff "$TOOL_TMP/stdout" "$TOOL_TMP/expected.txt"; fail "the totals differ"; }
run_tool report --totals --csv "${logs[1]}" "${logs[0]}"
expect_status 0
expect_stdout '%s\r\n' "net_call,date,qni,qtc_listed,qtc,contacts,qtr,ncs,log" \
    "CALLX/1,2026-12-01,2,0,0,0,45,W1ABC,N1201206.LOG" "CALLX/1,2026-12-02,3,0,0,0,45,W1ABC,N1202206.LOG" \
    "" "net_call,sessions,qni,qtc,contacts,qtr,average_qni" "CALLX/1,2,5,0,0,90,2.5" \
    "" "station,sessions,sessions_as_ncs" "W1ABC,2,2" "W2XX,2,0" "W3XX,1,0"

# A net handed over counts once for each station that ran it; a corrected callsign (W9ZZ,
# really N0QQQ) is the station it was corrected to.
run_tool report --totals N1210238.LOG N1210236.LOG
expect_status 0
expect_stdout '%s\n' "Sessions" \
    "NET CALL   DATE        QNI LISTED  QTC CONTACTS   QTR NCS      LOG" \
    "CALLX/1    2026-12-10    3      1    0        0    15 W1ABC    N1210238.LOG" \
    "CALLX/1    2026-12-10    3      9    3        1    45 W1ABC/K5XYZ N1210236.LOG" \
    "" "Totals by net call" "NET CALL   SESSIONS   QNI   QTC CONTACTS    QTR AVERAGE QNI" \
    "CALLX/1           2     6     3        1     60         3.0" \
    "" "Stations" "STATION   SESSIONS AS NCS" "K5XYZ            2      1" \
    "N0QQQ            1      0" "W1ABC            2      2" "W1XYZ            1      0"

for call in "report --radiogram A.LOG --incident X" "report --ics309 --totals A.LOG" \
    "report --ics214 --csv A.LOG" "report --ics214 --activation 1 A.LOG" \
    "report --ics309 --agency X A.LOG" \
    "report --radiogram --csv A.LOG" "report --number 0 --radiogram A.LOG" "report --to" \
    "report --ics309 --incident $(printf '\xff') A.LOG" \
    "report --ics309 --incident $(printf 'É%.0s' $(seq 256)) A.LOG"; do
    # shellcheck disable=SC2086 # the call is split into its words on purpose
    run_tool $call
    expect_status 2
done
# The limit counts characters: 255 of two bytes each are taken.
run_tool report --ics309 --incident "$(printf 'É%.0s' $(seq 255))" N1210238.LOG
expect_status 0
echo "ok"
