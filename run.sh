#!/bin/bash
# Builds TallyNet and starts it in sample/, a working directory holding the example
# configuration and member file. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

packages=(cmake g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev libcsv-dev libvterm-dev scdoc)

missing_packages() {
    local package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            echo "$package"
    done
}

install_missing() {
    local missing
    if ! command -v dpkg-query >/dev/null; then
        # Not a Debian-like system: trust that the tools are there and let cmake complain.
        return 0
    fi
    mapfile -t missing < <(missing_packages)
    [ "${#missing[@]}" -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "run.sh: missing packages: ${missing[*]}" >&2
        echo "run.sh: install them with: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "run.sh: installing ${missing[*]}" >&2
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALLYNET_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

if [ ! -d sample ]; then
    mkdir sample
    cp examples/TALLYNET.CFG examples/N31ABC.DAT sample/
fi
cd sample
exec ../build/tallynet "$@"
