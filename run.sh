#!/bin/bash
# Builds TallyNet and starts it in sample/, a working directory holding the example
# configuration and member file. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
. tools/packages.sh
need_packages run.sh build

# The build's progress on one line that is rewritten on a terminal, one line a step
# elsewhere; everything else the build says (a warning, an error) is shown whole.
show_progress() {
    if [ -t 2 ]; then
        local width=$(($(tput cols 2>/dev/null || echo 80) - 1))
        awk -v width="$width" '
            /^\[ *[0-9]+%\]/ { printf "\r%s\033[K", substr($0, 1, width); fflush(); next }
            { printf "\r\033[K%s\n", $0; fflush() }
            END { printf "\r\033[K" }'
    else
        grep --line-buffered -v -e '^Consolidate compiler generated dependencies' -e '^make\[[0-9]*\]' \
            -e '^\[ *[0-9]*%\] Built target ' -e '^Scanning dependencies'
    fi
}

echo "run.sh: building the program in build/ (the first build takes a minute or so)" >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALLYNET_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" 2>&1 | show_progress >&2
echo "run.sh: built build/tallynet" >&2

if [ ! -d sample ]; then
    mkdir sample
    cp examples/TALLYNET.CFG examples/N31ABC.DAT sample/
fi
cd sample
exec ../build/tallynet "$@"
