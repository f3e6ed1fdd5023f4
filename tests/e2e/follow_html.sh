#!/bin/bash
# A follower's web page (--html): a static page of the same roster pages and lists as its
# screen, with no script and a refresh every 15 s, replaced whole at each event. Opened in
# a real browser (headless Chromium), its text holds the roster and the lists as the screens
# show them; a screenshot is left beside it (E2E_KEEP=1 keeps it).
E2E_FAKETIME="@2026-12-22 14:37:00 x0.1"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/follow_lib.sh"

command -v chromium >/dev/null || fail "chromium is not installed (apt-get install chromium)"
set_up_station_and_follower
page="$E2E_TMP/web/net.html"
mkdir "$E2E_TMP/web"

# Chromium as a test runs it: headless, nothing fetched or kept, its own profile; as root
# it cannot use its sandbox.
browser() {
    local sandbox=()
    [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
    timeout 60 chromium --headless --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync "${sandbox[@]}" \
        --user-data-dir="$(mktemp -d "$E2E_TMP/profile.XXXXXX")" "$@" 2>>"$E2E_TMP/browser.err"
}

start_program
reach_main_menu
open_net N 31ABC CALLX/1 "100800Z JAN 88" W1ABC
on_follower start_program follow "$WORK_DIR" --html "$page"
on_follower wait_for_text "LINK UP"
check_in K5XYZ "P-1 AUSTIN" "R-2 TO PEORIA"
check_in W9ZZ "C-K5XYZ RE PICNIC"
for call in N0QQQ W3XX KA1NEW; do check_in "$call"; done
tries=50
until grep -q "KA1NEW" "$page" 2>/dev/null; do
    [ "$tries" -gt 0 ] || fail "the page does not show the last check-in"
    sleep 0.1
    tries=$((tries - 1))
done
grep -q '<meta http-equiv="refresh" content="15">' "$page" || fail "the page does not refresh every 15 s"
! grep -qi '<script' "$page" || fail "the page holds a script"
[ -z "$(find "$E2E_TMP/web" -name '.*' -o -name '*~')" ] || fail "the page's replacing left files: $(ls -a "$E2E_TMP/web")"

browser --dump-dom "file://$page" >"$E2E_TMP/dom.html" || fail "chromium could not open the page: $(cat "$E2E_TMP/browser.err")"
python3 - "$E2E_TMP/dom.html" >"$E2E_TMP/text" <<'PY'
import html.parser, sys
class Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.out = []
    def handle_data(self, data): self.out.append(data)
p = Text(); p.feed(open(sys.argv[1], encoding="utf-8").read()); print("".join(p.out))
PY
for expected in \
    " 1  W1ABC     ALICE         SPRINGFIELD                 QQ 12345" \
    " 2  K5XYZ     BERNARD       LAKEVIEW                    QR 23456" \
    "    P-1 AUSTIN  R-2 TO PEORIA" \
    " 5  W3XX" " 6  KA1NEW" "                                       >> MORE <<" \
    "PRIORITY TRAFFIC LIST" " 1 . K5XYZ   P-1 AUSTIN" \
    "ROUTINE TRAFFIC LIST" " 1 . K5XYZ   R-2 TO PEORIA" \
    "CONTACTS LIST" " 1 . W9ZZ    C-K5XYZ RE PICNIC" \
    "N1210086.LOG  100837Z" "LINK UP"; do
    grep -qF -- "$expected" "$E2E_TMP/text" || fail "the browser's text lacks \"$expected\": $(cat "$E2E_TMP/text")"
done
browser --window-size=800,1400 --screenshot="$E2E_TMP/page.png" "file://$page" >/dev/null ||
    fail "chromium made no screenshot: $(cat "$E2E_TMP/browser.err")"
[ -s "$E2E_TMP/page.png" ] || fail "the screenshot is empty"
[ -n "${E2E_SCREENSHOT:-}" ] && cp "$E2E_TMP/page.png" "$E2E_SCREENSHOT"
on_follower send_keys Q
on_follower wait_for_exit
