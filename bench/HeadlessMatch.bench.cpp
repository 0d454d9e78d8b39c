// How fast torvane-sim plays: whole offline matches (the match scene's own frames, without
// drawing) of six computer-driven knights on each arena, in simulated seconds of match per second
// of wall time (target: at least 200, a three-minute match in under a second). The models are
// loaded again for every match, as the game does; the first match loads the images as well.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchRunDirectory.hpp"
#include "match/HeadlessMatch.hpp"
#include "match/HeadlessServices.hpp"
#include "system/SeededRandom.hpp"

namespace {

void HeadlessMatchSpeed(benchmark::State& state) {
    benchRun::enter(); // content paths are relative to the run directory
    HeadlessServices services;

    double simulated = 0.0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        vexil::SeededRandom random{seed};
        vexil::ScopedService<IRandom> seam{random};
        HeadlessMatch match{static_cast<int>(state.range(0)), seed++, 2.0f};
        simulated += match.play(600.0f).seconds;
    }
    state.counters["simulated_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(HeadlessMatchSpeed)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
