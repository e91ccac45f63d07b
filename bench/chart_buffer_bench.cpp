// Whether a chart's row buffer keeps every row a device sends between two 400 ms refresh passes:
// the fixed buffer of 100 rows (the time chart's) against the growing one the XY chart uses.
// The argument is X values per second; "kept_pct" is the share of rows the reader gets, and the
// time is that of one period's appends plus the drain.
#include "protocol/buffers.h"

#include <array>
#include <benchmark/benchmark.h>

namespace {
constexpr double kPeriod = 0.4; // s

template <class Buffer> void RowsPerPass(benchmark::State& state) {
    const int rows = int(double(state.range(0)) * kPeriod);
    Buffer buffer(100, 11);
    std::array<double, 11> row{};
    long sent = 0, kept = 0;
    for (auto _ : state) {
        for (int k = 0; k < rows; ++k) {
            row[0] = k;
            buffer.Add(row);
        }
        sent += rows;
        bool ok;
        buffer.BeginRead(ok);
        while (ok && buffer.Next())
            ++kept;
    }
    state.counters["kept_pct"] = sent ? 100.0 * double(kept) / double(sent) : 100.0;
}

void BM_FixedRowBuffer(benchmark::State& state) {
    RowsPerPass<TRealArrayBuffer>(state);
}
BENCHMARK(BM_FixedRowBuffer)->Arg(100)->Arg(250)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_GrowingRowBuffer(benchmark::State& state) {
    RowsPerPass<TRealArrayExtendBuffer>(state);
}
BENCHMARK(BM_GrowingRowBuffer)->Arg(100)->Arg(250)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
