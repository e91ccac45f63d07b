#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a time budget, starting from the
# committed corpus under fuzz/corpus/<target>/ and merging what reached new coverage back into it
# (small files only). Prints executions, coverage and findings per target; a finding is kept as
# build-fuzz/findings/<target>-crash-… and makes the script exit non-zero.
# Usage: tools/fuzz.sh [seconds per target] [target …]   (default 300 s, all four targets)
# Targets: fuzz_decoder fuzz_formula fuzz_codec fuzz_project. Not part of the test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
budget="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_decoder fuzz_formula fuzz_codec fuzz_project)

tools/install-deps.sh --fuzz
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANELYX_FUZZ=ON \
    -DPANELYX_BUILD_TESTS=OFF -DPANELYX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# Longest input worth trying: commands end at 255 characters, formulas are short, and projects
# need only a few sections to reach every entry (longer inputs only slow the run).
max_len() {
    case "$1" in
        fuzz_decoder) echo 1024 ;;
        fuzz_formula) echo 256 ;;
        *) echo 2048 ;;
    esac
}

# Project dictionary from what the program writes: section names and keys of the seed projects,
# plus the value shapes the reader knows.
project_dict() {
    local out="$build/project.dict"
    {
        cat fuzz/corpus/fuzz_project/*.pnlx examples/*.pnlx 2>/dev/null |
            awk '{print $1}' | grep -E '^[A-Za-z][A-Za-z0-9]*$' | sort -u | sed 's/.*/"&"/'
        printf '%s\n' '"true"' '"false"' '"\"\""' '"$00"' '"x="' '"y="' '"name="' '"size="' \
            '"color="' '"style="' '"bold"' '"italic"' '"\x0a"' '"-"' '","' '"#1"'
    } >"$out"
    echo "$out"
}

dict_for() {
    case "$1" in
        fuzz_decoder) echo fuzz/fuzz_decoder.dict ;;
        fuzz_formula) echo fuzz/fuzz_formula.dict ;;
        *) project_dict ;;
    esac
}

mkdir -p "$build/findings"
status=0
printf '%-14s %12s %8s %8s %s\n' target executions cov ft findings >"$build/fuzz-summary.txt"
for t in "${targets[@]}"; do
    corpus="fuzz/corpus/$t"
    work="$build/corpus/$t"
    mkdir -p "$corpus" "$work"
    if [ "$t" = fuzz_project ] || [ "$t" = fuzz_codec ]; then
        # One seed per instrument class, written by the program itself, and the example projects.
        PANELYX_FUZZ_SEEDS="$corpus" "$build/fuzz/fuzz_project" -runs=0 "$work" >/dev/null 2>&1 || true
        cp -n examples/*.pnlx "$corpus/" 2>/dev/null || true
    fi
    log="$build/$t.log"
    set +e
    "$build/fuzz/$t" -max_total_time="$budget" -max_len="$(max_len "$t")" -dict="$(dict_for "$t")" \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$work" "$corpus" >"$log" 2>&1
    rc=$?
    set -e
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
    findings=$(ls "$build/findings" | grep -c "^$t-" || true)
    printf '%-14s %12s %8s %8s %s\n' "$t" "$runs" "$cov" "$ft" "$findings" >>"$build/fuzz-summary.txt"
    if [ $rc -ne 0 ] || [ "$findings" -ne 0 ]; then
        status=1
        tail -30 "$log"
    fi
    # Keep the inputs that reach new coverage, if they are small enough to commit.
    "$build/fuzz/$t" -merge=1 -max_len=4096 "$corpus" "$work" >/dev/null 2>&1 || true
    find "$corpus" -type f -size +8k -delete
done
cat "$build/fuzz-summary.txt"
exit $status
