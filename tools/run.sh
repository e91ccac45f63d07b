#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments are passed on to the
# program unchanged (for example a project file), relative to the directory you call from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target panelyx
exec "$root/build/panelyx" "$@"
