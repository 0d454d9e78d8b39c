// One frame of the computer opponents (perception, tree tick, steering, clip, items, jumps) on
// the shape of a match: five opponents, the player and eight powerup barrels. The figure to
// watch is the time per opponent (target: at most 5 us).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "ServiceSeam.hpp"
#include "components/EntityFactory.hpp"
#include "save/AIConfigFile.hpp"
#include "system/SeededRandom.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

constexpr int OPPONENTS = 5;

void AIUpdatePerOpponent(benchmark::State& state) {
    vexil::SeededRandom random{7};
    vexil::ScopedService<IRandom> seam{random};
    g_config = AIConfigData{}; // level 1, held in memory: no file is read or written
    isConfigLoaded = true;
    AI_SYS& ai = AI_SYS::instance();
    ai.resetDebugParams();

    auto em = std::make_unique<vexil::EntityManager>();
    for (int i = 0; i < OPPONENTS; ++i) {
        const float angle = static_cast<float>(i) * 1.2566371f;
        auto& knight = EntityFactory<AITag>::create(*em, TransformCMP{40.0f * std::cos(angle), 40.0f * std::sin(angle), 0.0f});
        ai.initEntity(em->getComponent<AI_CMP>(knight));
        em->getComponent<KnightCMP>(knight).speed = 12.0f;
    }
    auto& player = EntityFactory<PlayerTag>::create(*em, TransformCMP{5.0f, 5.0f, 0.0f});
    em->getSingletonComponent<PlayerSharedCMP>().playerEntity = player.id;
    for (int i = 0; i < 8; ++i) {
        ItemCMP item{};
        item.type = static_cast<ItemType>(1 + i);
        EntityFactory<PowerupTag>::create(*em, TransformCMP{static_cast<float>(i * 6 - 20), 12.0f, 0.0f}, item);
    }

    for (auto _ : state) {
        ai.update(*em, 1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["per_opponent"] =
        benchmark::Counter(static_cast<double>(state.iterations() * OPPONENTS),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    isConfigLoaded = false;
}
BENCHMARK(AIUpdatePerOpponent);

} // namespace
