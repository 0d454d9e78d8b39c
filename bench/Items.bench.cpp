// One frame of every item system (item pass, lock-on, thrown lances, barrel spawner, traps) in a
// busy match: 6 knights, 10 landed barrels, 10 flying lances and 5 armed traps, nobody in reach of
// anything, the player holding a targeted item so that the lock-on searches every frame through a
// real perspective projection. The barrels' sparks are removed each frame inside the timing, as the
// particle tick would. Target: at most 20 us. Also the cost of placing a barrel where knights
// reach it, per barrel and per match.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchRunDirectory.hpp"
#include "Camera.hpp"
#include "Graphics/NullRenderer.hpp"
#include "Graphics/Primitives3D.hpp"
#include "ServiceSeam.hpp"
#include "components/EntityFactory.hpp"
#include "match/HeadlessMatch.hpp"
#include "match/HeadlessServices.hpp"
#include "support/ScriptedInput.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/ItemSYS.hpp"
#include "systems/ItemSpawnSYS.hpp"
#include "systems/ProjectileSYS.hpp"
#include "systems/ReachableFloor.hpp"
#include "systems/TargetingSYS.hpp"
#include "systems/TrapSYS.hpp"

namespace {

using Store = vexil::EntityManager;
constexpr float FRAME = 1.0f / 60.0f;

// A renderer that draws nothing but projects as the OpenGL renderer does.
class ProjectingRenderer final : public NullRenderer {
public:
    vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera) const override {
        namespace p3d = vexil::primitives3D;
        const float w = 1280.0f;
        const float h = 720.0f;
        return p3d::worldToScreen(point, p3d::cameraProjection(camera.fovy, w / h, p3d::projectionPi),
                                  p3d::lookAt(camera.position, camera.target, camera.up), w, h);
    }
};

std::unique_ptr<Store> busyMatch(std::uint64_t& player) {
    auto em = std::make_unique<Store>(1000);
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.047f;
        KnightCMP knight;
        knight.heading = a + 3.14159f;
        const TransformCMP at{40.0f * std::cos(a), 40.0f * std::sin(a), 0.0f};
        auto& e = i == 0 ? EntityFactory<PlayerTag>::create(*em, at, knight) : EntityFactory<AITag>::create(*em, at, knight);
        if (i == 0) {
            player = e.id;
            em->getComponent<KnightCMP>(e).currentItem = ItemType::ControlLoss;
        } else {
            em->addComponent<TargetingCMP>(e);
        }
    }
    for (int i = 0; i < 10; ++i) {
        ItemCMP item;
        item.type = ItemType::Shield;
        EntityFactory<PowerupTag>::create(*em, TransformCMP{-20.0f + 4.0f * static_cast<float>(i), 10.0f, 1.5f}, item);
    }
    for (int i = 0; i < 10; ++i) {
        ProjectileCMP lance;
        lance.speed = 0.0f; // hovering over an empty spot: it flies every frame but never leaves or hits
        lance.lifetime = 1e9f;
        EntityFactory<ProjectileTag>::create(*em, TransformCMP{-20.0f + 4.0f * static_cast<float>(i), -10.0f, 1.0f},
                                             lance);
    }
    for (int i = 0; i < 5; ++i) {
        TrapCMP trap;
        trap.radius = 2.0f;
        trap.lifetime = 1e9f;
        EntityFactory<TrapTag>::create(*em, TransformCMP{-10.0f + 5.0f * static_cast<float>(i), 0.0f, 0.0f}, trap);
    }
    return em;
}

void ItemSystemsFrame(benchmark::State& state) {
    ProjectingRenderer renderer;
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    ScriptedInput input;
    vexil::ScopedService<IInputManager> inputSeam{input};
    std::uint64_t player = 0;
    auto em = busyMatch(player);
    ItemSpawnSYS::instance().spawnInterval = 1e9f;

    vexil::Camera camera;
    camera.up = {0.0f, 1.0f, 0.0f};
    camera.fovy = 60.0f;
    std::vector<std::uint64_t> sparks;
    for (auto _ : state) {
        const Store::EntityNew* knight = em->getEntityById(player);
        if (knight == nullptr) {
            state.SkipWithError("the player's knight left the match: the frame no longer measures a busy match");
            break;
        }
        const TransformCMP& at = em->getComponent<TransformCMP>(*knight);
        camera.position = {at.x * 1.3f, 6.0f, at.y * 1.3f};
        camera.target = {at.x, 1.0f, at.y};
        ItemSYS::instance().update(*em, FRAME, ItemSYS::PlayerKeys::Read);
        TargetingSYS::instance().update(*em, camera);
        ProjectileSYS::instance().update(*em, FRAME);
        ItemSpawnSYS::instance().update(*em, FRAME);
        TrapSYS::instance().update(*em, FRAME);
        sparks.clear();
        em->foreach<vexil::TypeList<ParticleCMP>>([&](Store::EntityNew& e, ParticleCMP&) { sparks.push_back(e.id); });
        for (std::uint64_t id : sparks) em->removeEntityById(id);
    }
    if (const Store::EntityNew* knight = em->getEntityById(player))
        state.counters["locked"] = em->getComponent<TargetingCMP>(*knight).hasTarget ? 1 : 0;
}
BENCHMARK(ItemSystemsFrame)->Unit(benchmark::kMicrosecond);

// The store of a match on `arena` (0 to 4: its collision mesh, with the floor knights reach worked
// out as the match does while it loads; -1: no arena mesh at all).
std::unique_ptr<Store> arenaStore(int arena) {
    auto em = std::make_unique<Store>(1000);
    if (arena < 0) return em;
    EnvironmentMeshCMP& mesh = em->addComponent<EnvironmentMeshCMP>(em->createEntity());
    EnvironmentSYS::instance().loadEnvironmentOBJ(HeadlessMatch::collisionPath(arena), mesh);
    ItemSpawnSYS::floorOf(mesh);
    return em;
}

// One barrel drawn and built where knights reach it, on each arena (-1: no arena mesh, the first
// point drawn is taken). The barrels are cleared every 500 outside the timing.
void BarrelDrop(benchmark::State& state) {
    benchRun::enter(); // the barrel model is read from the run directory
    HeadlessServices services;
    auto em = arenaStore(static_cast<int>(state.range(0)));
    ItemSpawnSYS& spawner = ItemSpawnSYS::instance();
    spawner.seed(1);
    std::vector<std::uint64_t> made;
    int built = 0;
    for (auto _ : state) {
        spawner.spawnRandomItem(*em);
        if (++built < 500) continue;
        state.PauseTiming();
        made.clear();
        em->foreach<vexil::TypeList<ItemCMP>>([&](Store::EntityNew& e, ItemCMP&) { made.push_back(e.id); });
        for (std::uint64_t id : made) em->removeEntityById(id);
        built = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BarrelDrop)->DenseRange(-1, 4)->Unit(benchmark::kMicrosecond);

// Working out the floor knights reach on each arena: once per match, while it loads (the server:
// once per arena at start).
void ReachableFloorBuild(benchmark::State& state) {
    benchRun::enter();
    auto em = arenaStore(static_cast<int>(state.range(0)));
    EnvironmentMeshCMP& mesh = *EnvironmentSYS::instance().meshes(*em).front();
    for (auto _ : state) {
        mesh.reachableFloor.reset();
        benchmark::DoNotOptimize(ItemSpawnSYS::floorOf(mesh).dropSpots());
    }
}
BENCHMARK(ReachableFloorBuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
