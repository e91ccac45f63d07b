#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them one after the other, starting from the
# committed corpus (fuzz/corpus/<target>.tar.xz, unpacked into a scratch folder of the build), the
# seeds and the crash reproducers (fuzz/reproducers/<target>/), and merges what reached coverage
# into a fresh, minimised corpus that is packed back into the archive (files of at most 4 KB;
# tools/fuzz-corpus.sh). Prints executions, time, rate, coverage, corpus size and findings per
# target; a finding is kept as build-fuzz/findings/<target>-crash-… and makes the script exit
# non-zero. Once fixed, its input goes to fuzz/reproducers/<target>/, which CTest replays.
# Usage: tools/fuzz.sh [-runs=N] [seconds per target] [target …]
#   seconds: time budget per target (default 300; 0 = no limit, then give -runs=N)
#   -runs=N: stop each target after N executions (whichever of budget and runs comes first)
# Targets: fuzz_decoder fuzz_formula fuzz_codec fuzz_project. Not part of the test suite. The
# fuzzers run at nice 10, one at a time, without -fork or -jobs: the machine is shared. Nothing
# else writes to a target's corpus meanwhile, so it is not re-read every second (-reload=0).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
runs=-1
if [[ "${1:-}" == -runs=* ]]; then
    runs="${1#-runs=}"
    shift
fi
budget="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_decoder fuzz_formula fuzz_codec fuzz_project)

tools/install-deps.sh --fuzz
build="${PANELYX_FUZZ_BUILD:-build-fuzz}"
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANELYX_FUZZ=ON \
    -DPANELYX_BUILD_TESTS=OFF -DPANELYX_BUILD_BENCH=OFF >/dev/null
# The project target seeds the codec target, so it is built whenever the codec target is.
needed=("${targets[@]}")
[[ " ${targets[*]} " == *" fuzz_codec "* ]] && needed+=(fuzz_project)
cmake --build "$build" -j2 --target $(printf '%s\n' "${needed[@]}" | sort -u)

# Longest input worth trying: commands end at 255 characters, formulas are short, and projects
# need only a few sections to reach every entry (longer inputs only slow the run).
max_len() {
    case "$1" in
        fuzz_decoder) echo 1024 ;;
        fuzz_formula) echo 256 ;;
        *) echo 2048 ;;
    esac
}

# Seed projects written by the program itself, one section of every kind (each entry of a freshly
# made instrument), and the example projects.
project_seeds() {
    local dir="$build/seeds/projects"
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        PANELYX_FUZZ_SEEDS="$dir" QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_project" -runs=0 \
            "$build/seeds/empty" >/dev/null 2>&1 || true
        cp examples/*.pnlx examples/arduino/*.pnlx "$dir/"
    fi
    echo "$dir"
}

seeds_for() {
    case "$1" in
        fuzz_decoder | fuzz_formula) echo "fuzz/seeds/$1" ;;
        *) project_seeds ;;
    esac
}

# Project dictionary from what the program writes: section names, keys and word values of the
# seed projects, plus the value shapes the reader knows.
project_dict() {
    local out="$build/project.dict"
    {
        cat "$(project_seeds)"/*.pnlx |
            awk '{print $1; if (NF == 2) print $2}' | grep -E '^[A-Za-z][A-Za-z0-9]*$' | sort -u |
            sed 's/.*/"&"/'
        printf '%s\n' '"true"' '"false"' '"\"\""' '"$00"' '"$00FFFFFF"' '"x="' '"y="' '"name="' \
            '"size="' '"color="' '"style="' '"bold"' '"italic"' '"underline"' '"strikeout"' \
            '"\x0a"' '"\x0d\x0a"' '"-"' '","' '"."' '"#1"' '"\xef\xbb\xbf"'
        # Markup in names and formulas, paths that lead out of the project's folder or to
        # devices: shown as text, never rendered, never read or written unasked.
        printf '%s\n' '"<img src=/dev/zero>"' '"<b>"' '"</b>"' '"../"' '"/dev/zero"' \
            '"/tmp/"' '"/proc/self/"'
    } >"$out"
    echo "$out"
}

# The project target builds widgets, and Qt and fontconfig fill caches lazily, so nearly every run
# allocates more than it frees; libFuzzer then scans the whole heap for leaks after each such run,
# which took most of the time. It runs without that check, and every input of the minimised
# corpus is replayed with it afterwards.
leak_flag() {
    case "$1" in
        fuzz_project) echo -detect_leaks=0 ;;
        *) echo -detect_leaks=1 ;;
    esac
}

dict_for() {
    case "$1" in
        fuzz_decoder | fuzz_formula) echo "fuzz/$1.dict" ;;
        *) project_dict ;;
    esac
}

# AddressSanitizer keeps 256 MB of freed memory in quarantine and fills every new block of up to
# 4 KB by default: one run allocates far less than 16 MB, so a smaller quarantine still catches a
# use after free within a run, and the fill only costs time (ASan does not report uninitialised
# reads). Options given in ASAN_OPTIONS come after these and win.
export ASAN_OPTIONS="quarantine_size_mb=16:max_malloc_fill_size=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

mkdir -p "$build/findings" "$build/seeds/empty"
status=0
summary="$build/fuzz-summary.txt"
printf '%-13s %11s %7s %7s %6s %6s %9s %s\n' target executions seconds exec/s cov ft corpus findings \
    >"$summary"
for t in "${targets[@]}"; do
    corpus="$build/corpus-committed/$t"
    tools/fuzz-corpus.sh unpack "$t" "$corpus"
    work="$build/corpus/$t"
    mkdir -p "$work"
    seeds="$(seeds_for "$t")"
    reproducers=()
    [ -d "fuzz/reproducers/$t" ] && reproducers=("fuzz/reproducers/$t")
    log="$build/$t.log"
    start=$(date +%s)
    set +e
    QT_QPA_PLATFORM=offscreen nice -n 10 "$build/fuzz/$t" -runs="$runs" -max_total_time="$budget" \
        -max_len="$(max_len "$t")" -dict="$(dict_for "$t")" -timeout=10 -rss_limit_mb=2048 \
        -reload=0 "$(leak_flag "$t")" -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$work" "$corpus" "$seeds" "${reproducers[@]}" \
        >"$log" 2>&1
    rc=$?
    set -e
    secs=$(($(date +%s) - start))
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
    findings=$(ls "$build/findings" | grep -c "^$t-" || true)
    if [ $rc -ne 0 ] || [ "$findings" -ne 0 ]; then
        status=1
        tail -30 "$log"
    fi
    # Minimise into a fresh directory: only the inputs that add coverage, and only small ones.
    fresh="$build/merged/$t"
    rm -rf "$fresh"
    mkdir -p "$fresh"
    QT_QPA_PLATFORM=offscreen nice -n 10 "$build/fuzz/$t" -merge=1 -max_len="$(max_len "$t")" \
        "$fresh" "$corpus" "$work" "$seeds" "${reproducers[@]}" >"$build/$t-merge.log" 2>&1 || true
    find "$fresh" -type f -size +4k -delete
    if [ -n "$(ls -A "$fresh")" ]; then
        tools/fuzz-corpus.sh pack "$t" "$fresh"
        corpus="$fresh"
    fi
    if [ "$(leak_flag "$t")" = -detect_leaks=0 ]; then
        QT_QPA_PLATFORM=offscreen nice -n 10 "$build/fuzz/$t" -runs=0 -detect_leaks=1 \
            -artifact_prefix="$build/findings/$t-" "$corpus" >"$build/$t-leaks.log" 2>&1 || {
            status=1
            findings=$((findings + 1))
            tail -30 "$build/$t-leaks.log"
        }
    fi
    size="$(ls "$corpus" | wc -l)/$(du -sk --apparent-size "$corpus" | cut -f1)K"
    printf '%-13s %11s %7s %7s %6s %6s %9s %s\n' "$t" "$execs" "$secs" "$rate" "$cov" "$ft" "$size" \
        "$findings" >>"$summary"
done
cat "$summary"
exit $status
