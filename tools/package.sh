#!/usr/bin/env bash
# Builds the program as a Release build in build-release/ (no tests, no benchmarks) and packs it
# into a Debian package there, then checks the package (lintian, metadata, a start of the program:
# packaging/check_deb.sh). Prints the package's path last.
# Install it with: sudo apt-get install ./build-release/panelyx_<version>_<arch>.deb
# Arguments are passed on to cmake's configure step, e.g. -DPANELYX_WERROR=ON.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANELYX_BUILD_TESTS=OFF \
      -DPANELYX_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" --target panelyx
rm -f "$build"/panelyx_*.deb
(cd "$build" && cpack -G DEB)
deb=$(find "$build" -maxdepth 1 -name 'panelyx_*.deb' | head -n 1)
"$root/packaging/check_deb.sh" "$deb"
echo "$deb"
