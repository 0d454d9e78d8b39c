// One frame of a match's sound update: every sound entity handed to the engine and refreshed
// in the (silent) stand-in library, with following sounds looking up their entity.
#include <benchmark/benchmark.h>
#include <filesystem>
#include "BenchRunDirectory.hpp"
#include "components/Components.hpp"
#include "platform/fmod/FmodSoundEngine.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/SoundSYS.hpp"

namespace {

void SoundUpdateOfAMatch(benchmark::State& state) {
    benchRun::enter(); // content paths are relative to the run directory
    FmodSoundEngine engine;
    vexil::ScopedService<ISoundEngine> seam{engine};
    SoundSYS sound;
    sound.init();
    sound.onSceneChanged(SceneType::GAME);

    vexil::EntityManager store{1000};
    std::vector<std::uint64_t> knights;
    for (int i = 0; i < 6; ++i) {
        auto& knight = store.createEntity();
        store.addComponent<TransformCMP>(knight, TransformCMP{static_cast<float>(i), 0.0f, 0.0f});
        knights.push_back(knight.id);
    }
    const auto sounds = state.range(0);
    for (int64_t i = 0; i < sounds; ++i) // held loops, half of them following a knight
        sound.spawnSound(store, AudioConfig::Events::BAJA_VIDA, {0.0f, 0.0f, 0.0f}, true, {}, false,
                         i % 2 == 0 ? knights[static_cast<std::size_t>(i) % knights.size()] : 0);
    for (auto _ : state) {
        sound.updateEngine();
        sound.update(store, {1.0f, 2.0f, 0.0f});
    }
    state.SetItemsProcessed(state.iterations() * sounds);
}
BENCHMARK(SoundUpdateOfAMatch)->Arg(8)->Arg(64)->Arg(512);

} // namespace
