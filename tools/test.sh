#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite, then the whole
# suite once more under AddressSanitizer and UndefinedBehaviorSanitizer (widgets and the
# program started end to end included).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANELYX_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --timeout 300 -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPANELYX_SANITIZE=address,undefined \
      -DPANELYX_BUILD_BENCH=OFF -DPANELYX_WERROR=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure --timeout 300 -j "$jobs"
