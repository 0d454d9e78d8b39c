// The game's own start-up and the title screen's frame cost, on the real OpenGL renderer.
// Needs a display: run under xvfb-run -a -s "-screen 0 1280x720x24" from anywhere.
//
//   StartUpToFirstSplashFrame: window, sound, resource cache, first scene, first drawn frame.
//   ScreenFrame/<screen>: one whole frame of the title, the settings, the credits, the overlays,
//   the game and level selects, the tutorial, the shop or the victory screen (sound tick, update, input, draw, swap) with frame pacing off;
//   reports the first frame apart, then the median, 99th percentile and worst of the rest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchRunDirectory.hpp"
#include "Game.hpp"
#include "Graphics/IRenderer.hpp"
#include "ServiceSeam.hpp"
#include "support/MemorySaveStore.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the game's thread: Mesa's software renderer rasterises on threads of its own, and
// Xvfb may hold up a swap, so wall time alone mixes the game's cost with theirs.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Sorts the samples and reports their median, 99th percentile and worst under `prefix`.
void reportSpread(benchmark::State& state, const std::string& prefix, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    state.counters[prefix + "median_ms"] = samples[samples.size() / 2];
    state.counters[prefix + "p99_ms"] = samples[samples.size() * 99 / 100];
    state.counters[prefix + "worst_ms"] = samples.back();
}

// The process has one window: one game serves every screen measurement.
std::unique_ptr<Game>& game() {
    static std::unique_ptr<Game> instance;
    return instance;
}

// Ends the game, if one runs, and closes whatever window another benchmark left open, so that
// a game can start from nothing.
void endEverything() {
    if (game()) {
        game()->cleanup();
        game().reset();
    }
    IRenderer::instance().closeWindow();
}

void StartUpToFirstSplashFrame(benchmark::State& state) {
    benchRun::enter(); // content paths are relative to the run directory
    for (auto _ : state) {
        state.PauseTiming();
        endEverything();
        state.ResumeTiming();
        const auto start = Clock::now();
        game() = std::make_unique<Game>();
        game()->runFrame();
        state.counters["startup_ms"] = millisecondsSince(start);
    }
}
BENCHMARK(StartUpToFirstSplashFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// One whole frame of a front-end screen (sound tick, update, input, draw, swap) with frame
// pacing off, reached by the scene changes of `path` (the settings lie over the main menu).
void ScreenFrame(benchmark::State& state, std::vector<SceneType> path) {
    if (!game()) {
        benchRun::enter();
        endEverything();
        game() = std::make_unique<Game>();
    }
    for (SceneType type : path)
        game()->getSceneManager().changeScene(type);
    IRenderer::instance().setTargetFPS(1.0e6f); // pacing off: measure the frame, not the sleep
    std::vector<double> frames;
    std::vector<double> cpu;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    cpu.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMilliseconds();
        game()->runFrame();
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
        frames.push_back(millisecondsSince(start));
    }
    if (game()->getSceneManager().getCurrentSceneType() != path.back())
        state.SkipWithError("the screen left before the measurement ended");
    // The first frame draws with programs the software renderer has not compiled yet: one-off.
    state.counters["first_ms"] = frames.front();
    frames.erase(frames.begin());
    cpu.erase(cpu.begin());
    reportSpread(state, "", frames);
    reportSpread(state, "cpu_", cpu);
}
BENCHMARK_CAPTURE(ScreenFrame, Title, std::vector<SceneType>{SceneType::MENU})->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScreenFrame, Settings, std::vector<SceneType>{SceneType::MAIN_MENU, SceneType::SETTINGS})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);
// 400 frames of credits (they end after 641 without a licence, and far later with it).
BENCHMARK_CAPTURE(ScreenFrame, Credits, std::vector<SceneType>{SceneType::CREDITS})->Iterations(400)->Unit(benchmark::kMillisecond);

// The overlays of a match on their own (over the main menu, no match yet): their own cost.
BENCHMARK_CAPTURE(ScreenFrame, PauseAlone, std::vector<SceneType>{SceneType::MAIN_MENU, SceneType::PAUSE})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScreenFrame, DeathScreenAlone, std::vector<SceneType>{SceneType::MAIN_MENU, SceneType::DEAD})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(ScreenFrame, GameSelect, std::vector<SceneType>{SceneType::GAME_SELECT})->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScreenFrame, LevelSelect, std::vector<SceneType>{SceneType::LEVEL})->Iterations(400)->Unit(benchmark::kMillisecond);
// 400 frames are well inside the tutorial's scroll (about 1265 frames to the end).
BENCHMARK_CAPTURE(ScreenFrame, Tutorial, std::vector<SceneType>{SceneType::TUTORIAL})->Iterations(400)->Unit(benchmark::kMillisecond);

// The screens that read or pay into the save record, with a save held in memory: the run
// directory's save stays as it was.
void SavedScreenFrame(benchmark::State& state, std::vector<SceneType> path) {
    MemorySaveStore saves;
    vexil::ScopedService<ISaveStore> savesSeam{saves};
    ScreenFrame(state, std::move(path));
}
// The shop with its turning 3D preview.
BENCHMARK_CAPTURE(SavedScreenFrame, Shop, std::vector<SceneType>{SceneType::SHOP})->Iterations(400)->Unit(benchmark::kMillisecond);
// The victory overlay with all its confetti falling (over the title: no match to draw below).
BENCHMARK_CAPTURE(SavedScreenFrame, Victory, std::vector<SceneType>{SceneType::MENU, SceneType::VICTORY})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

void EndOfGame(benchmark::State& state) {
    for (auto _ : state) {
        if (game()) {
            game()->cleanup(); // as the game ends: scenes first, then the sound, then the window
            game().reset();
        }
    }
}
BENCHMARK(EndOfGame)->Iterations(1);

} // namespace
