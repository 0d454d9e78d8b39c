// One whole frame of an offline match through the match scene itself (update and draw: every
// system in the match's order, the 3D pass into a renderer that draws nothing), six knights on the
// coliseum with items and particles on. The knights are healed between frames so that all six
// stay in play. Reports the median and the 99th percentile of the frame (target: at most 300 and
// 500 µs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchRunDirectory.hpp"
#include "ServiceSeam.hpp"
#include "content/GameContent.hpp"
#include "match/HeadlessServices.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/GameScene.hpp"
#include "support/RecordingSoundEngine.hpp"
#include "support/ScriptedInput.hpp"

namespace {

void MatchFrame(benchmark::State& state) {
    benchRun::enter(); // content paths are relative to the run directory
    static const bool contentInstalled = [] {
        vexil::EngineContent::install(GameContent::forEngine()); // the music table, as the game hands it over
        return true;
    }();
    (void)contentInstalled;
    HeadlessServices services;
    ScriptedInput input;
    RecordingSoundEngine sound;
    vexil::ScopedService<IInputManager> inputSeam{input};
    vexil::ScopedService<ISoundEngine> soundSeam{sound};
    const AIConfigData keptConfig = g_config;
    std::srand(3);
    GameScene::selectedLevelIndex = 1;

    GameScene match;
    match.enter();
    while (match.isLoading() || match.getCountdown() > 0.0f) match.update(); // the countdown
    auto healAll = [&] {
        match.store().foreach<vexil::TypeList<KnightCMP>>([](vexil::EntityManager::EntityNew&, KnightCMP& knight) {
            knight.health = KnightCMP::MAX_HEALTH;
        });
        sound.endAll();
    };

    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        healAll();
        const auto start = std::chrono::steady_clock::now();
        match.update();
        match.draw();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    int knights = 0;
    match.store().foreach<vexil::TypeList<KnightCMP>>([&](vexil::EntityManager::EntityNew&, KnightCMP&) { ++knights; });
    state.counters["knights"] = knights;
    match.onExit();
    match.teardown();
    g_config = keptConfig;
}
BENCHMARK(MatchFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
