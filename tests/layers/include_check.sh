#!/bin/bash
# The include check: every '#include "library/..."' in src/ names the including file's own
# library or one below it in src/layers.txt (the libraries it is over, and theirs in turn).
# Prints each include that runs up or sideways against the table and fails when there is one.
# Usage: include_check.sh [source directory]   (default: the src/ beside this script's tests/)
set -euo pipefail
src=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)"}
table="$src/layers.txt"

declare -A over known
while read -r name rest; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    known[$name]=1
    over[$name]="$rest"
done < "$table"

# The libraries below one: its arrows followed to the bottom.
below() {
    local -A seen=()
    local queue=(${over[$1]}) next
    while ((${#queue[@]})); do
        next=${queue[0]}
        queue=("${queue[@]:1}")
        [[ -n "${seen[$next]:-}" ]] && continue
        seen[$next]=1
        queue+=(${over[$next]:-})
    done
    echo "${!seen[@]}"
}

declare -A allowed
for name in "${!known[@]}"; do
    allowed[$name]=" $name $(below "$name") "
done

status=0
while IFS= read -r -d '' file; do
    relative=${file#"$src"/}
    library=${relative%%/*}
    [[ "$relative" == */* ]] || library=main
    if [[ -z "${known[$library]:-}" ]]; then
        echo "$relative: library $library is not in layers.txt"
        status=1
        continue
    fi
    while IFS=: read -r line included; do
        if [[ "${allowed[$library]}" != *" $included "* ]]; then
            echo "$relative:$line: $library may not include from $included/"
            status=1
        fi
    done < <(grep -noE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "$file" |
             sed -E 's/^([0-9]+):.*"([A-Za-z0-9_]+)\/$/\1:\2/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
exit "$status"
