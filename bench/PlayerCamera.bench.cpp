// One frame of the local player: player control from the held keys, then the follow camera with
// its wall ray cast, on a stand-in arena mesh of the given triangle count (the arenas themselves
// are not generated in this tree yet). The knight rides up and down 3 units inside a perimeter wall while
// the mouse turns the orbit, so about a third of the casts meet the wall (wallShare).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include "Check.hpp"
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "components/EntityFactory.hpp"
#include "support/MeshFixtures.hpp"
#include "support/ScriptedInput.hpp"
#include "systems/CameraSYS.hpp"
#include "systems/PlayerControlSYS.hpp"

namespace {

// The record of an entity the benchmark made and keeps; one gone stops the run with its id.
vexil::EntityManager::EntityNew& existing(vexil::EntityManager& store, std::uint64_t id) {
    vexil::EntityManager::EntityNew* found = store.getEntityById(id);
    VEXIL_CHECK(found != nullptr, "entity " + std::to_string(id) + " of the benchmark is gone");
    return *found;
}

void PlayerControlAndCameraFrame(benchmark::State& state) {
    auto store = std::make_unique<vexil::EntityManager>(64);
    auto& arena = store->createEntity();
    const auto wanted = static_cast<std::size_t>(state.range(0));
    store->addComponent<EnvironmentMeshCMP>(arena, mesh_fixtures::syntheticArena(wanted));
    const std::size_t triangles = store->getComponent<EnvironmentMeshCMP>(arena).isWall.size();

    const std::uint64_t knightId = EntityFactory<PlayerTag>::create(*store).id;
    store->getSingletonComponent<PlayerSharedCMP>().playerEntity = knightId;
    store->getComponent<KnightCMP>(existing(*store, knightId)).speed = 5.0f; // moving, below the gallop-step speed
    auto& camera = store->createEntity();
    store->addComponent<CameraCMP>(camera);
    const std::uint64_t cameraId = camera.id;

    ScriptedInput input;
    vexil::ScopedService<IInputManager> seam{input};
    input.press(KEY_W);
    input.press(KEY_D);
    PlayerControlSYS control;
    CameraSYS follow;
    follow.init(*store, existing(*store, cameraId));

    constexpr float dt = 1.0f / 60.0f;
    float t = 0.0f;
    std::int64_t pulledIn = 0; // frames whose camera a wall held closer than the orbit distance
    std::int64_t missed = 0;
    for (auto _ : state) {
        t += dt;
        auto& knight = existing(*store, knightId);
        store->getComponent<TransformCMP>(knight) = {57.0f, 50.0f * std::sin(0.2f * t), 0.0f};
        // The orbit turns 1.5° a frame, much faster than the knight moves: every view direction comes by.
        const float turned = 5.0f * static_cast<float>(pulledIn + missed);
        input.setMousePosition(400.0f + turned, 300.0f + 40.0f * std::sin(1.3f * t));
        auto& view = existing(*store, cameraId);
        control.update(*store, view, dt);
        follow.update(*store, view, dt);
        input.update();
        const CameraCMP& placed = store->getComponent<CameraCMP>(view);
        if ((placed.position - placed.target).length() < follow.distance - 1e-3f)
            ++pulledIn;
        else
            ++missed;
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["wallShare"] = static_cast<double>(pulledIn) / static_cast<double>(state.iterations());
}
BENCHMARK(PlayerControlAndCameraFrame)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
