// The network client's cost per frame. Applying one five-player snapshot with three barrels and
// two lances, the own knight corrected and 32 unacknowledged inputs replayed (each a player
// control step and a whole physics step): target at most 0.3 ms. A frame with no snapshot (the
// poll that finds nothing, and the input message written and handed to the transport): target
// at most 20 us, also with taps that wait for their acknowledgement and go again every frame.
// The transport is a scripted one, so the network itself is not measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRunDirectory.hpp"
#include "Graphics/NullGpuUploader.hpp"
#include "Graphics/NullRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "ServiceSeam.hpp"
#include "components/EntityFactory.hpp"
#include "content/GameContent.hpp"
#include "net/NetSYS.hpp"
#include "net/WireCodec.hpp"
#include "support/MeshFixtures.hpp"
#include "support/ScriptedTransport.hpp"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A match store with an open field, the own knight, and a client joined as player 0.
struct OnlineMatch {
    NullRenderer renderer;
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    vexil::NullGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
    vexil::ResourceManager resources;
    vexil::ScopedService<vexil::ResourceManager> resourcesSeam{resources};
    std::unique_ptr<vexil::EntityManager> store{std::make_unique<vexil::EntityManager>(1000)};
    ScriptedTransport* transport{nullptr};
    std::unique_ptr<NetSYS> client;

    OnlineMatch() {
        static const bool contentInstalled = [] {
            vexil::EngineContent::install(GameContent::forEngine());
            return true;
        }();
        (void)contentInstalled;
        benchRun::enter(); // content paths are relative to the run directory
        store->addComponent<EnvironmentMeshCMP>(store->createEntity(), mesh_fixtures::openField());
        auto& own = EntityFactory<PlayerTag>::create(*store, TransformCMP{0.0f, 0.0f, 0.0f});
        store->getSingletonComponent<PlayerSharedCMP>().playerEntity = own.id;

        NetSYS::Options options;
        options.serverSilenceMs = 3'600'000; // the scripted server sends nothing between snapshots
        options.transport = [this] {
            auto scripted = std::make_unique<ScriptedTransport>();
            scripted->joinAnswer.push_back(encodeNetMessage(NetMessage{ConnectionResponse{0, 1, 0}}));
            transport = scripted.get();
            return scripted;
        };
        client = std::make_unique<NetSYS>(std::move(options));
        if (client->init("127.0.0.1", 6767) != 1) throw std::runtime_error("the scripted join failed");
    }
};

NetMessage fivePlayerSnapshot() {
    DataServerToClient snapshot;
    for (std::uint32_t id = 0; id < 5; ++id) {
        PlayerData player;
        player.id = id;
        const float angle = static_cast<float>(id) * 1.2566f;
        player.transform = {20.0f * std::cos(angle), 20.0f * std::sin(angle), 0.0f};
        player.knight.heading = angle + 3.14159f;
        player.knight.speed = 10.0f;
        player.knight.name = "Caballero";
        player.name = "Jugador " + std::to_string(id);
        snapshot.players.push_back(player);
    }
    for (int i = 0; i < 3; ++i) {
        PowerupData barrel;
        barrel.transform = {-10.0f + 10.0f * static_cast<float>(i), 5.0f, 1.5f};
        snapshot.powerups.push_back(barrel);
    }
    for (int i = 0; i < 2; ++i) {
        ProjectileData lance;
        lance.transform = {5.0f * static_cast<float>(i), -5.0f, 1.0f};
        snapshot.projectiles.push_back(lance);
    }
    snapshot.matchStarted = 1;
    return snapshot;
}

void BM_ApplySnapshotWithReplayOf32Inputs(benchmark::State& state) {
    OnlineMatch match;
    NetSharedCMP& shared = match.store->getSingletonComponent<NetSharedCMP>();
    for (int i = 0; i < 32; ++i) {
        shared.keys = {KEY_W, KEY_D};
        shared.yawDelta = 0.1f;
        match.client->updateSend(*match.store);
    }
    const NetMessage snapshot = fivePlayerSnapshot(); // acknowledges nothing: all 32 are replayed
    match.client->processPacket(snapshot, *match.store, FRAME); // the remote knights are built here
    for (auto _ : state) {
        match.client->processPacket(snapshot, *match.store, FRAME);
        benchmark::ClobberMemory();
    }
    state.counters["replayed"] = static_cast<double>(match.client->pendingInputs().size());
}
BENCHMARK(BM_ApplySnapshotWithReplayOf32Inputs)->Unit(benchmark::kMicrosecond);

// The argument: taps (a key going down or up) sent and not acknowledged, each sent again every
// frame (at most NetSYS::MOST_RESENDS_PER_FRAME of them).
void BM_NetworkFrameWithoutSnapshot(benchmark::State& state) {
    OnlineMatch match;
    NetSharedCMP& shared = match.store->getSingletonComponent<NetSharedCMP>();
    for (std::int64_t tap = 0; tap < state.range(0); ++tap) {
        shared.keys = tap % 2 == 0 ? std::vector<InputKey>{KEY_E} : std::vector<InputKey>{};
        match.client->updateSend(*match.store);
    }
    for (auto _ : state) {
        match.client->update(*match.store, FRAME);
        shared.keys = {KEY_W, KEY_SPACE};
        match.client->updateSend(*match.store);
        benchmark::ClobberMemory();
    }
    state.counters["sent"] = static_cast<double>(match.transport->packetsSent);
}
BENCHMARK(BM_NetworkFrameWithoutSnapshot)->Arg(0)->Arg(12);

} // namespace
