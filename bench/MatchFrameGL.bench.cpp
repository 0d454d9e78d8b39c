// One frame of an offline match on the real OpenGL renderer at 1280 x 720, as the game's frame
// loop runs it (match update, then begin, clear, 3D view through the match's camera, HUD, end
// with its buffer swap and pacing), six knights on the coliseum. Needs a display: run under
// xvfb-run -a -s "-screen 0 1280x720x24". Reports the game thread's CPU time and the wall time
// per frame, median and 99th percentile (targets: CPU median at most 4 ms, wall median at most
// 16.7 ms). With Mesa's software renderer the rasterising runs on the drawing thread, so the CPU
// figure holds that work as well as the game's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "GlBenchWindow.hpp"
#include "Graphics/IRenderer.hpp"
#include "ServiceSeam.hpp"
#include "platform/glfw/OpenGLRenderer.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/GameScene.hpp"
#include "support/RecordingSoundEngine.hpp"
#include "support/ScriptedInput.hpp"

namespace {

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(static_cast<double>(values.size()) * share))];
}

void MatchFrameOnOpenGL(benchmark::State& state) {
    if (!glBench::haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    IRenderer& renderer = glBench::window();
    ScriptedInput input;
    RecordingSoundEngine sound;
    vexil::ScopedService<IInputManager> inputSeam{input};
    vexil::ScopedService<ISoundEngine> soundSeam{sound};
    const AIConfigData keptConfig = g_config;
    std::srand(3);
    GameScene::selectedLevelIndex = 1;

    GameScene match;
    match.enter();
    renderer.setFPSToMax();
    std::vector<double> updateWall, drawWall, endWall; // where the wall time goes
    auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    auto frame = [&] {
        auto start = std::chrono::steady_clock::now();
        match.update();
        updateWall.push_back(since(start));
        start = std::chrono::steady_clock::now();
        renderer.beginDrawing();
        renderer.clearBackground(vexil::Black);
        renderer.beginMode3D(match.getCamera());
        match.draw();
        renderer.endMode3D();
        match.drawHUD(HudDetail::Full);
        drawWall.push_back(since(start));
        start = std::chrono::steady_clock::now();
        renderer.endDrawing(); // swap, events, pacing
        endWall.push_back(since(start));
    };
    while (match.isLoading() || match.getCountdown() > 0.0f) frame();
    updateWall.clear();
    drawWall.clear();
    endWall.clear();

    std::vector<double> cpu, wall;
    for (auto _ : state) {
        match.store().foreach<vexil::TypeList<KnightCMP>>(
            [](vexil::EntityManager::EntityNew&, KnightCMP& knight) { knight.health = KnightCMP::MAX_HEALTH; });
        sound.endAll();
        const double cpuStart = threadCpuMs();
        const auto wallStart = std::chrono::steady_clock::now();
        frame();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count());
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
    state.counters["wall_median_ms"] = percentile(wall, 0.5);
    state.counters["wall_p99_ms"] = percentile(wall, 0.99);
    state.counters["update_median_ms"] = percentile(updateWall, 0.5);
    state.counters["draw_median_ms"] = percentile(drawWall, 0.5);
    state.counters["end_median_ms"] = percentile(endWall, 0.5);
    match.onExit();
    match.teardown();
    g_config = keptConfig;
}
BENCHMARK(MatchFrameOnOpenGL)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
