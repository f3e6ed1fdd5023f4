#!/bin/bash
# Builds TallyNet with its tests and runs every test through ctest.
# SANITIZE=1 ./test.sh builds into build-asan with AddressSanitizer and UBSan instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
. tools/packages.sh
need_packages test.sh build tests package

build_dir=build
options=(-DCMAKE_BUILD_TYPE=Release -DTALLYNET_TESTS=ON)
if [ "${SANITIZE:-0}" = 1 ]; then
    build_dir=build-asan
    # -O1, as the sanitizers advise, and line tables only (all their reports need for a file
    # and line): the build takes half the time it takes at -O2 with full debugging data.
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYNET_TESTS=ON -DTALLYNET_SANITIZE=ON
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
fi

cmake -S . -B "$build_dir" "${options[@]}"
cmake --build "$build_dir" -j "$(nproc)"
status=0
# Three entries a core: the tests that keep a core busy claim three each (CMakeLists.txt,
# TALLYNET_SLOTS_PER_CORE), the whole-program tests that mostly wait claim one or two.
ctest --test-dir "$build_dir" --output-on-failure -j "$((3 * $(nproc)))" || status=$?
exit "$status"
