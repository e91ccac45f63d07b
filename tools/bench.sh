#!/usr/bin/env bash
# Builds the Google Benchmark programs of a build directory and runs each once, writing its
# results as JSON to bench/results/<name>.json. Each file's context carries the command that made
# it, the commit of the sources the build came from, nproc and the load average before and after.
#   tools/bench.sh BUILD_DIR                 # every bench the build has
#   tools/bench.sh BUILD_DIR decoder_bench   # only these
# BENCH_ARGS replaces the default Google Benchmark flags (a short run: three repetitions,
# aggregates only); the benches that fix their own minimum time keep it. PANELYX_NO_BUILD=1 skips
# the build step (for a build directory that someone else keeps up to date).
# Not part of CI: the figures depend on the machine and its load, which is why it is recorded.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ]; then
    sed -n '2,9s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
shift
out="$root/bench/results"
read -r -a args <<<"${BENCH_ARGS:---benchmark_min_time=0.2 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true}"

# The benches are the sources in bench/; the widget benches exist only in a GUI build.
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for src in "$root"/bench/*.cpp; do
        name="$(basename "$src" .cpp)"
        if [ "${PANELYX_NO_BUILD:-0}" = 1 ]; then
            [ -x "$build/bench/$name" ] && names+=("$name")
        elif grep -q "^build $name: phony" "$build/build.ninja"; then  # a Ninja build (as configured in the README)
            names+=("$name")
        fi
    done
fi
[ ${#names[@]} -gt 0 ] || { echo "no bench found in $build" >&2; exit 1; }
if [ "${PANELYX_NO_BUILD:-0}" != 1 ]; then
    cmake --build "$build" -j2 --target "${names[@]}"
fi

# The sources the build was configured from, which need not be this checkout.
source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
commit="$(git -C "${source_dir:-$root}" rev-parse HEAD 2>/dev/null || echo unknown)"
describe="$(git -C "${source_dir:-$root}" describe --always --dirty 2>/dev/null || echo unknown)"
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")"

mkdir -p "$out"
cd "$root"
status=0
for name in "${names[@]}"; do
    bin="$build/bench/$name"
    json="bench/results/$name.json"
    load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
    # Values of --benchmark_context may hold neither "," nor "="; the command does, so it is
    # added below.
    cmd=("$bin" "${args[@]}" "--benchmark_out=$json" --benchmark_out_format=json)
    echo "== $name (load $load_before)"
    if ! "${cmd[@]}" "--benchmark_context=commit=$commit,describe=$describe,build_type=${build_type:-none},nproc=$(nproc),load_before=$load_before"; then
        echo "$name failed" >&2
        status=1
        continue
    fi
    python3 - "$json" "$(cut -d' ' -f1-3 /proc/loadavg)" "${cmd[@]}" <<'EOF'
import json, shlex, sys
path, load_after, cmd = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(path) as f:
    data = json.load(f)
data["context"]["command"] = shlex.join(cmd)
data["context"]["load_after"] = load_after
with open(path, "w") as f:
    json.dump(data, f, indent=2)
    f.write("\n")
EOF
done
exit $status
