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
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYNET_TESTS=ON -DTALLYNET_SANITIZE=ON)
fi

cmake -S . -B "$build_dir" "${options[@]}"
cmake --build "$build_dir" -j "$(nproc)"
status=0
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" || status=$?
exit "$status"
