#!/bin/bash
# Writes the sample member file N31ABC.DAT beside this script: one 53-byte record per
# member (callsign 7, name 10, location 20, state/ZIP 14, CR LF), each field blank-filled
# on the right, and then the end record. The output is the same on every run.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "${BASH_SOURCE[0]}")"

members=(
    "W1ABC|ALICE|SPRINGFIELD|QQ 12345"
    "K5XYZ|BERNARD|LAKEVIEW|QR 23456"
    "N0QQQ|CLARA|NORTH HAVEN|QS 34567"
    "W9ZZ|DAVE|MILLBROOK|QT 45678"
    "KB2QRS|MARGARETTA|EAST RIVERTON FALLS|QU 56789"
    "AC4DE|EDGAR|PINE HOLLOW|QV 67890"
)

{
    for member in "${members[@]}"; do
        IFS='|' read -r callsign name location state_zip <<<"$member"
        printf '%-7.7s%-10.10s%-20.20s%-14.14s\r\n' "$callsign" "$name" "$location" "$state_zip"
    done
    # The end record: "ZZZZEND", Ctrl-Z and nine blanks as its name; its last three
    # fields repeat those of the last member written.
    printf 'ZZZZEND\032         %-20.20s%-14.14s\r\n' "$location" "$state_zip"
} >N31ABC.DAT
