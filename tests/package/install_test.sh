#!/bin/bash
# `cmake --install` into a throwaway prefix puts the program, the manual page and the
# examples where they belong, and the installed program runs.
set -euo pipefail
build_dir=$(realpath "${1:?usage: $0 BUILD_DIR VERSION}")
version=${2:?usage: $0 BUILD_DIR VERSION}
work=$(mktemp -d "${TMPDIR:-/tmp}/tallynet-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
(cd "$work/prefix" && find . -type f | sort) >"$work/files"
printf '%s\n' ./bin/tallynet ./share/doc/tallynet/README.md \
    ./share/doc/tallynet/changelog.Debian.gz ./share/doc/tallynet/copyright \
    ./share/doc/tallynet/examples/N31ABC.DAT ./share/doc/tallynet/examples/TALLYNET.CFG \
    ./share/lintian/overrides/tallynet ./share/man/man1/tallynet.1.gz >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the installed files differ from the expected ones"
[ "$("$work/prefix/bin/tallynet" --version)" = "tallynet $version" ] ||
    fail "the installed program does not print its version"

. "$(dirname "${BASH_SOURCE[0]}")/first_start.sh"
expect_examples_named "$work/prefix" "$work"
