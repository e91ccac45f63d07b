#!/usr/bin/env bash
# Whole program under load: floods the real program with panelyx-sim over loopback UDP and over a
# pseudo-terminal, beside a bare receive loop, and prints commands/s, losses, probe round trips,
# CPU and memory. Not part of CI: the figures depend on the machine and its load.
#   tools/e2e_bench.sh                  # 10 s per run, UDP and pty
#   tools/e2e_bench.sh --duration 30 --batch 1 --links udp
#   tools/e2e_bench.sh --soak 3600      # paced 10 000 commands/s, memory and CPU start to end
# Builds the two programs first unless PANELYX_NO_BUILD=1; BUILD_DIR (default build) is passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
if [[ "${PANELYX_NO_BUILD:-0}" != 1 ]]; then
    cmake --build "$build" -j2 --target panelyx panelyx-sim >/dev/null
fi
exec python3 tools/e2e_bench.py --build "$build" "$@"
