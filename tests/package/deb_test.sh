#!/bin/bash
# Builds the .deb from the build tree, unpacks it with dpkg -x into a throwaway root and
# runs the program from there; checks the package's files, its description and that its
# dependencies were computed from the binary; and lintian finds neither error nor warning.
set -euo pipefail
build_dir=$(realpath "${1:?usage: $0 BUILD_DIR VERSION}")
version=${2:?usage: $0 BUILD_DIR VERSION}
deb_version=$version-1
work=$(mktemp -d "${TMPDIR:-/tmp}/tallynet-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package is staged in the throwaway directory, not in the build tree, so that
# tests running side by side do not share CPack's working files.
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name 'tallynet_*.deb')
[ "${#debs[@]}" = 1 ] || fail "expected one tallynet_*.deb, found ${#debs[*]}"
deb=${debs[0]}

dpkg-deb -x "$deb" "$work/root"
out=$("$work/root/usr/bin/tallynet" --version) || fail "the unpacked tallynet --version failed"
[ "$out" = "tallynet $version" ] || fail "tallynet --version printed \"$out\""

for file in usr/share/man/man1/tallynet.1.gz usr/share/doc/tallynet/examples/TALLYNET.CFG \
    usr/share/doc/tallynet/examples/N31ABC.DAT usr/share/doc/tallynet/copyright \
    usr/share/doc/tallynet/changelog.Debian.gz; do
    [ -f "$work/root/$file" ] || fail "the package lacks /$file"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6 libcsv3 libcairo2; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: \"$depends\""
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "fonts-dejavu-core, fonts-ipafont-gothic" ] ||
    fail "the package does not recommend the PDF forms' fonts"
[ "$(dpkg-deb -f "$deb" Package)" = tallynet ] || fail "the package is not named tallynet"
[ "$(dpkg-deb -f "$deb" Version)" = "$deb_version" ] || fail "the package version is not $deb_version"
[ "$(basename "$deb")" = "tallynet_${deb_version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package file is named $(basename "$deb")"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ ]] || fail "the maintainer is \"$maintainer\""
zcat "$work/root/usr/share/doc/tallynet/changelog.Debian.gz" | head -n 1 |
    grep -qxF "tallynet ($deb_version) unstable; urgency=medium" ||
    fail "the changelog does not begin with version $deb_version"
grep -qx 'License: Expat' "$work/root/usr/share/doc/tallynet/copyright" ||
    fail "the copyright file names no licence"
file -b "$work/root/usr/bin/tallynet" | grep -q 'pie executable.*, stripped' ||
    fail "the program is not a stripped position-independent executable: $(file -b "$work/root/usr/bin/tallynet")"
description=$(dpkg-deb -f "$deb" Description)
[[ "$description" == "net control station program for radio traffic nets"$'\n'" TallyNet is "* ]] ||
    fail "the description does not start with its summary line: $description"
[ "$(wc -l <<<"$description")" -ge 5 ] || fail "the long description is missing: $description"

. "$(dirname "${BASH_SOURCE[0]}")/first_start.sh"
expect_examples_named "$work/root/usr" "$work"

# lintian's errors and warnings, the pedantic ones included, fail the test; its notes do not.
command -v lintian >/dev/null || fail "lintian is not installed (apt-get install lintian)"
lintian_status=0
lintian --pedantic --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
[ "$lintian_status" -le 1 ] || { cat "$work/lintian.log" >&2; fail "lintian could not check the package"; }
if grep -E '^[EWP]: ' "$work/lintian.log" >"$work/lintian.faults"; then
    cat "$work/lintian.faults" >&2
    fail "lintian finds faults in $(basename "$deb")"
fi
echo "ok: $(basename "$deb") unpacks, runs and is lintian-clean"
