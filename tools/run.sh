#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
#
#   bash tools/run.sh                  the demo: builds panelyx and the device simulator
#                                      panelyx-sim, starts the simulator and then the program on
#                                      examples/demo.pnlx in run mode, connected; closing the
#                                      program ends the simulator
#   bash tools/run.sh -lang=en         the same with extra options for the program
#   bash tools/run.sh FILE [OPTIONS]   only the program, with these arguments (relative to the
#                                      directory you call from), as "build/panelyx FILE OPTIONS"
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

demo=true
for a in "$@"; do
    [[ "$a" == -* ]] || demo=false
done
if ! $demo; then
    cmake --build "$root/build" -j "$(nproc)" --target panelyx
    exec "$root/build/panelyx" "$@"
fi

cmake --build "$root/build" -j "$(nproc)" --target panelyx panelyx-sim
# exec keeps this process id for the program, so the simulator's parent is the program and
# --exit-with-parent ends it together with the program.
"$root/build/panelyx-sim" --exit-with-parent &
exec "$root/build/panelyx" "$root/examples/demo.pnlx" -runmode -connect "$@"
