#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite, then the whole
# suite once more under AddressSanitizer and UndefinedBehaviorSanitizer (widgets and the
# program started end to end included), then the tests of the code that runs on several threads
# under ThreadSanitizer.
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

# Ports, buffers, the decoder lock and the tick thread under ThreadSanitizer. Only these test
# executables are built (docs/reliability.md says why this set); PANELYX_TSAN_TARGETS widens
# it, e.g. "test_protocol test_gui test_e2e". Qt's own internals are suppressed, nothing of ours.
tsan_targets=${PANELYX_TSAN_TARGETS:-test_protocol}
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANELYX_SANITIZE=thread \
      -DPANELYX_BUILD_BENCH=OFF
# shellcheck disable=SC2086 # the target list is split on purpose
cmake --build build-tsan -j "$jobs" --target $tsan_targets
TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure --timeout 300 -j "$jobs" \
          -L "^($(echo "$tsan_targets" | tr ' ' '|'))\$"
