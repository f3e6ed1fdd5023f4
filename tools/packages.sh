#!/bin/bash
# The Debian packages of packages.txt for the given purposes (build, tests, package, fuzz,
# bench): made sure of before anything is built. Sourced by run.sh, test.sh and fuzz/run.sh
# (need_packages SCRIPT PURPOSE...), or run by hand:
#     tools/packages.sh list tests       # the packages the tests need
#     tools/packages.sh install bench    # installs them (as root), or names the missing ones
packages_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/packages.txt"

# The packages listed for any of the purposes, one a line.
packages_for() {
    awk -v purposes=" $* " '!/^[[:space:]]*#/ && NF >= 2 && index(purposes, " " $2 " ") { print $1 }' \
        "$packages_file"
}

missing_packages() {
    local package
    for package in $(packages_for "$@"); do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            echo "$package"
    done
}

# Installs what the purposes need that is missing: as root with apt-get (update first, then a
# non-interactive install); otherwise names the missing packages and the command that installs
# them and ends the calling script. On a system without dpkg the tools are trusted to be there.
need_packages() {
    local script=$1 missing
    shift
    command -v dpkg-query >/dev/null || return 0
    mapfile -t missing < <(missing_packages "$@")
    [ "${#missing[@]}" -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "$script: missing packages: ${missing[*]}" >&2
        echo "$script: install them with: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "$script: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get -q -o DPkg::Lock::Timeout=600 update >&2 || { echo "$script: apt-get update failed" >&2; exit 1; }
    apt-get -q -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}" >&2 ||
        { echo "$script: installing ${missing[*]} failed" >&2; exit 1; }
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case "${1:-}" in
        list) shift; packages_for "$@" ;;
        install) shift; need_packages "$(basename "$0")" "$@" ;;
        *) echo "usage: $0 list|install PURPOSE..." >&2; exit 2 ;;
    esac
fi
