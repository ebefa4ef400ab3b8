// Time per device block through the application's chain against the same
// synth under a bare AudioProcessorPlayer, measured pairwise in one run.

#include "AudioPathRigs.h"
#include "PairedTimer.h"

#include <benchmark/benchmark.h>

using namespace sorvenax;

namespace
{
    // Both paths are set up the same way, with the same held notes and the same block length, so
    // the ratio of the two medians is the cost of the chain alone.
    void audioPathOverhead (benchmark::State& state, int numVoices, int deviceBlock)
    {
        auto chain = makeApplicationChainRig();
        auto bare = makeBarePlayerRig();
        chain->start (numVoices);
        bare->start (numVoices);

        // Unmeasured blocks first, so that one-time work and cold caches stay out of the medians.
        for (int i = 0; i < 200; ++i)
        {
            chain->processDeviceBlock (deviceBlock);
            bare->processDeviceBlock (deviceBlock);
        }

        // Sized from the fixed iteration count, so the result vectors do not reallocate between
        // timed blocks.
        PairedTimer timer ((size_t) state.max_iterations);

        for (auto _ : state)
            timer.timePair ([&] { chain->processDeviceBlock (deviceBlock); },
                            [&] { bare->processDeviceBlock (deviceBlock); });

        const auto chainNs = timer.medianFirstNs();
        const auto bareNs = timer.medianSecondNs();

        state.counters["chain_us"] = chainNs * 1.0e-3;
        state.counters["bare_us"] = bareNs * 1.0e-3;
        // Medians of 110000 ns and 100000 ns give 10 %. With no bare time the figure is 0 rather
        // than a division by zero.
        state.counters["overhead_pct"] = bareNs > 0.0 ? 100.0 * (chainNs / bareNs - 1.0) : 0.0;
        // The levels show whether both paths really sounded, and equally loud.
        state.counters["chain_rms"] = chain->outputLevel();
        state.counters["bare_rms"] = bare->outputLevel();
    }
}

BENCHMARK_CAPTURE (audioPathOverhead, silent_512, 0, 512)->Iterations (40000)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (audioPathOverhead, voices8_512, 8, 512)->Iterations (4000)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (audioPathOverhead, silent_1280_in_512_chunks, 0, 1280)->Iterations (20000)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (audioPathOverhead, voices8_1280_in_512_chunks, 8, 1280)->Iterations (2000)->Unit (benchmark::kMillisecond);
