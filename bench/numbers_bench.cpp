// Speed of the number conversions that every packet and every file line goes through.
#include "platform/numbers.h"

#include <benchmark/benchmark.h>
#include <string>

// Times four number conversions, three cycling through fixed inputs built before the timed loop
// and one stepping its own value; DoNotOptimize keeps each unused result from being optimised
// away.
static void BM_Leniently(benchmark::State& state) {
    const std::string texts[] = {"0123", "  257", "12ab", "4095", "-0.5", "abc"};
    std::size_t i = 0;
    // The 6 must match the number of texts, or the index leaves the array or skips entries.
    for (auto _ : state) benchmark::DoNotOptimize(platform::leniently(texts[i++ % 6]));
}
BENCHMARK(BM_Leniently);

static void BM_Strictly(benchmark::State& state) {
    const std::string texts[] = {"033", " 400 ", "3.72", "1E3", "0050", "12.125"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(platform::strictly(texts[i++ % 6], '.'));
}
BENCHMARK(BM_Strictly);

static void BM_NumberText(benchmark::State& state) {
    const double values[] = {3.72, 0.1, 4095, 30.350195, 1e20, -2.5};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(platform::numberText(values[i++ % 6]));
}
BENCHMARK(BM_NumberText);

static void BM_ToInt16(benchmark::State& state) {
    double v = 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::toInt16(v));
        // Every input ends in .5, halfway between two integers; 30000.5 is the last before the
        // restart at 0.5, so the 16-bit range is never exceeded.
        v = v > 30000 ? 0.5 : v + 1.0;
    }
}
BENCHMARK(BM_ToInt16);

BENCHMARK_MAIN();
