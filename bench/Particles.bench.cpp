// The particle system's cost per frame with 1,000 live particles, every kind represented.
//
//   ParticleTick1000: one tick (move, age, removal check) of 1,000 live particles, headless.
//   ParticleDraw1000: drawing them on the real OpenGL renderer, the game thread's CPU time.
//     Needs a display: run under xvfb-run -a -s "-screen 0 1280x720x24".
//     With Mesa's software renderer the vertex stage and triangle set-up of every sphere run on
//     the thread that draws, so draw_cpu_ms holds that software GPU work as well as the game's;
//     with mesa_glthread=true in the environment the driver works on a thread of its own and
//     draw_cpu_ms is what the game thread itself spends (submitting the batch).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "Camera.hpp"
#include "GlBenchWindow.hpp"
#include "platform/glfw/OpenGLRenderer.hpp"
#include "components/Components.hpp"
#include "systems/ParticleSYS.hpp"

namespace {

using Store = vexil::EntityManager;

constexpr int LIVE_PARTICLES = 1000;
constexpr int KINDS = 22;

// Emitters of every kind in turn, 24 live particles each, until 1,000 particles live, spread over
// the ground in front of the camera. Lives are long enough for any number of ticks.
std::unique_ptr<Store> storeWithLiveParticles() {
    auto em = std::make_unique<Store>(1000);
    int made = 0;
    for (int e = 0; made < LIVE_PARTICLES; ++e) {
        auto& entity = em->createEntity();
        em->addComponent<TransformCMP>(entity, TransformCMP{0, 0, 0});
        ParticleCMP emitter;
        emitter.kind = static_cast<ParticleType>(e % KINDS);
        for (Particle& p : emitter.particles) {
            if (made == LIVE_PARTICLES) break;
            const float x = static_cast<float>(made % 40) * 0.5f - 10.0f;
            const float y = static_cast<float>(made / 40) * 0.4f - 5.0f;
            p.position = {x, y, 2.0f + static_cast<float>(made % 7) * 0.3f};
            p.velocity = {1.5f, -0.5f, 2.0f};
            p.color = {static_cast<std::uint8_t>(made * 37 % 256), 200, static_cast<std::uint8_t>(made * 11 % 256), 255};
            p.size = 0.12f;
            p.life = 700.0f; // 70 % faded
            p.maxLife = 1000.0f;
            p.alive = true;
            ++made;
        }
        em->addComponent<ParticleCMP>(entity, emitter);
    }
    return em;
}

void ParticleTick1000(benchmark::State& state) {
    auto em = storeWithLiveParticles();
    // Damping would take the velocities into denormal floats after thousands of ticks, which no
    // particle lives to see: the particles are put back every 256 ticks, inside the timing.
    std::vector<ParticleCMP> fresh;
    em->foreach<vexil::TypeList<ParticleCMP>>([&](Store::EntityNew&, ParticleCMP& p) { fresh.push_back(p); });
    const auto refresh = [&] {
        std::size_t i = 0;
        em->foreach<vexil::TypeList<ParticleCMP>>([&](Store::EntityNew&, ParticleCMP& p) { p = fresh[i++]; });
    };
    const float dt = 1.0f / 240.0f;
    std::size_t ticks = 0;
    for (auto _ : state) {
        if ((++ticks & 255u) == 0) refresh();
        ParticleSYS::instance().tick(*em, dt);
        benchmark::ClobberMemory();
    }
    state.counters["live_particles"] = LIVE_PARTICLES;
}
BENCHMARK(ParticleTick1000)->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread: Mesa's software renderer rasterises on threads of its own, so
// the process's time would mix their work with the game's.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void ParticleDraw1000(benchmark::State& state) {
    if (!glBench::haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    OpenGLRenderer& renderer = glBench::window();
    renderer.setTargetFPS(1.0e6f); // pacing off: measure the frame, not the sleep
    auto em = storeWithLiveParticles();
    const vexil::Camera camera{{0.0f, 12.0f, 16.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 45.0f};

    double drawCpu = 0.0;
    double frameCpu = 0.0;
    for (auto _ : state) {
        const double frameStart = threadCpuMilliseconds();
        renderer.beginDrawing();
        renderer.clearBackground({30, 40, 50, 255});
        renderer.beginMode3D(camera);
        const double drawStart = threadCpuMilliseconds();
        ParticleSYS::instance().draw(*em);
        drawCpu += threadCpuMilliseconds() - drawStart;
        renderer.endMode3D();
        renderer.endDrawing();
        frameCpu += threadCpuMilliseconds() - frameStart;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_cpu_ms"] = drawCpu / frames;
    state.counters["frame_cpu_ms"] = frameCpu / frames;
}
BENCHMARK(ParticleDraw1000)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
