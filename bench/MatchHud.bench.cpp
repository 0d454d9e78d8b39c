// The heads-up display's cost in a busy frame of a match: six knights (the player and five
// opponents with portraits, name tags and bars), ten damage numbers in the air, ten barrels on
// the minimap, the player's lock-on marker and stamina ring, the difficulty label.
//
//   HudBusyFrameHeadless: the display's own work (layout, culling, text shaping) on a renderer
//     that draws nothing: what the game thread spends deciding what to draw.
//   HudBusyFrameGL: the same frame on the real OpenGL renderer, the game thread's CPU time for
//     drawHUD. Needs a display: run under xvfb-run -a -s "-screen 0 1280x720x24". With Mesa's
//     software renderer every draw call's rasterisation runs on the calling thread unless
//     mesa_glthread=true is set, so hud_cpu_ms holds that software GPU work as well.
//   OverlayOverBusyHudGL/<overlay>: a frame of the pause, the death screen or the settings over
//     that busy match: the part of the display that shows under the overlay, then the overlay's
//     update and drawing, the game thread's CPU time (the match's 3D view is not drawn).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "Audio/SilentSoundEngine.hpp"
#include "BenchRunDirectory.hpp"
#include "GlBenchWindow.hpp"
#include "content/GameContent.hpp"
#include "hud/MatchHud.hpp"
#include "match/HeadlessServices.hpp"
#include "net/server/NoKeyboard.hpp"
#include "platform/glfw/OpenGLRenderer.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/SceneRegistry.hpp"
#include "scenes/SettingsScene.hpp"
#include "support/HudWorld.hpp"

namespace {

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The difficulty label reads the level in memory rather than the file in the run directory.
void levelInMemory() {
    g_config = AIConfigData{};
    isConfigLoaded = true;
}

// Draws nothing, but answers like a 1280 x 720 screen (points project to its middle, text is
// 10 px a character) and counts what would have been drawn.
class CountingRenderer : public NullRenderer {
public:
    mutable int drawCalls{0};
    mutable int glyphs{0};

    void drawCircle(int, int, float, const vexil::color&) const override { ++drawCalls; }
    void drawCircleLines(int, int, float, const vexil::color&) const override { ++drawCalls; }
    void drawLine(int, int, int, int, const vexil::color&) const override { ++drawCalls; }
    void drawRectangle(int, int, int, int, const vexil::color&, float) const override { ++drawCalls; }
    void drawRing(int, int, float, float, float, float, const vexil::color&) const override { ++drawCalls; }
    void drawTriangle(const vexil::vec2D<float>&, const vexil::vec2D<float>&, const vexil::vec2D<float>&,
                      const vexil::color&) const override {
        ++drawCalls;
    }
    void drawTextureEx(const vexil::texture&, const vexil::vec2D<float>&, float, float, const vexil::color&) const override { ++drawCalls; }
    void drawText(std::string_view text, int, int, int, const vexil::color&) const override {
        ++drawCalls;
        glyphs += static_cast<int>(text.size());
    }
    int measureText(std::string_view text, int) const override { return 10 * static_cast<int>(text.size()); }
    vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>&, const vexil::Camera&) const override { return {640, 360}; }
};

void HudBusyFrameHeadless(benchmark::State& state) {
    benchRun::enter(); // content paths are relative to the run directory
    vexil::EngineContent::install(GameContent::forEngine());
    levelInMemory();
    HeadlessServices services;
    CountingRenderer counting;
    vexil::ScopedService<IRenderer> seam{counting};
    HudWorld world;
    world.makeBusy();
    MatchHud hud;
    hud.loadTextures();
    counting.drawCalls = counting.glyphs = 0;
    for (auto _ : state) {
        hud.drawHUD(world.store(), world.state);
        benchmark::ClobberMemory();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = counting.drawCalls / frames;
    state.counters["text_bytes"] = counting.glyphs / frames;
}
BENCHMARK(HudBusyFrameHeadless)->Unit(benchmark::kMicrosecond);

// The shared window with frame pacing off (measure the frame, not the sleep); null, with the
// benchmark skipped, when there is no display.
OpenGLRenderer* paceFreeWindow(benchmark::State& state) {
    if (!glBench::haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return nullptr;
    }
    OpenGLRenderer& renderer = glBench::window();
    levelInMemory();
    renderer.setTargetFPS(1.0e6f);
    return &renderer;
}

// The game thread's CPU time of `draw` in each frame of the benchmark, sorted.
template <typename Draw>
std::vector<double> sortedFrameCosts(benchmark::State& state, OpenGLRenderer& renderer, Draw draw) {
    std::vector<double> samples;
    for (auto _ : state) {
        renderer.beginDrawing();
        renderer.clearBackground({90, 130, 170, 255});
        const double start = threadCpuMilliseconds();
        draw();
        samples.push_back(threadCpuMilliseconds() - start);
        renderer.endDrawing();
    }
    std::sort(samples.begin(), samples.end());
    return samples;
}

void HudBusyFrameGL(benchmark::State& state) {
    OpenGLRenderer* renderer = paceFreeWindow(state);
    if (renderer == nullptr)
        return;
    HudWorld world;
    world.makeBusy();
    MatchHud hud;
    hud.loadTextures();

    const std::vector<double> samples = sortedFrameCosts(state, *renderer, [&] { hud.drawHUD(world.store(), world.state); });
    double total = 0.0;
    for (const double sample : samples) total += sample;
    state.counters["hud_cpu_ms"] = total / static_cast<double>(samples.size());
    state.counters["hud_cpu_median_ms"] = samples[samples.size() / 2];
    state.counters["hud_cpu_p99_ms"] = samples[samples.size() * 99 / 100];
}
BENCHMARK(HudBusyFrameGL)->Iterations(600)->Unit(benchmark::kMillisecond);

void OverlayOverBusyHudGL(benchmark::State& state, SceneType overlayType) {
    OpenGLRenderer* renderer = paceFreeWindow(state);
    if (renderer == nullptr)
        return;
    SilentSoundEngine sound;
    vexil::ScopedService<ISoundEngine> soundSeam{sound};
    NoKeyboard keyboard;
    vexil::ScopedService<IInputManager> keyboardSeam{keyboard};
    HudWorld world;
    world.makeBusy();
    MatchHud hud;
    hud.loadTextures();
    SettingsScene::previousScene = SceneType::PAUSE; // the settings as the pause opens them
    const std::unique_ptr<Scene> overlay = SceneRegistry::find(overlayType)->build();
    overlay->enter();
    world.state.detail = overlay->hudUnder();

    const std::vector<double> samples = sortedFrameCosts(state, *renderer, [&] {
        hud.drawHUD(world.store(), world.state);
        overlay->update();
        overlay->draw();
    });
    overlay->teardown();
    SettingsScene::previousScene = SceneType::MAIN_MENU;
    state.counters["cpu_median_ms"] = samples[samples.size() / 2];
    state.counters["cpu_p99_ms"] = samples[samples.size() * 99 / 100];
}
BENCHMARK_CAPTURE(OverlayOverBusyHudGL, Pause, SceneType::PAUSE)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayOverBusyHudGL, DeathScreen, SceneType::DEAD)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverlayOverBusyHudGL, SettingsFromThePause, SceneType::SETTINGS)->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace
