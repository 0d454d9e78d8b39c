// What one room of torvane-server costs: a step of its match with five players riding, lancing,
// jumping and using items (the server steps each room 60 times a second), and the building and
// encoding of its snapshot (6.25 times a second at the default 0.16 s). One core holds about
// 1 / (60 × step + 6.25 × snapshot) rooms; the "rooms_per_core" counter says it from the step alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "BenchRunDirectory.hpp"
#include "net/WireCodec.hpp"
#include "net/server/ArenaMeshes.hpp"
#include "net/server/ServerRoom.hpp"
#include "net/server/ServerServices.hpp"

namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr std::uint32_t PLAYERS = 5;

// Player p's input of frame f: always riding, the lance couched a second in every three, a jump
// every two seconds, the item key now and then, the camera sweeping from side to side.
DataClientToServer scriptedInput(std::uint32_t p, std::uint64_t frame) {
    DataClientToServer input;
    input.id = frame + 1;
    input.name = "Jinete";
    input.inputs.push_back(KEY_W);
    if ((frame / 60 + p) % 3 == 0) input.inputs.push_back(MOUSE_LEFT);
    if ((frame + 17 * p) % 120 == 0) input.inputs.push_back(KEY_SPACE);
    if ((frame + 31 * p) % 90 < 2) input.inputs.push_back(KEY_E);
    input.yawDelta = 0.8f * std::sin(static_cast<float>(frame) * 0.02f + static_cast<float>(p));
    return input;
}

std::size_t knightsAlive(const ServerRoom& room) {
    DataServerToClient snapshot;
    room.snapshot(snapshot);
    std::size_t alive = 0;
    for (const PlayerData& player : snapshot.players) alive += player.knight.dead ? 0 : 1;
    return alive;
}

// A room of five riders whose match has run for ten seconds (barrels have started to fall).
struct RoomFixture {
    ServerServices services;
    ArenaMeshes arenas;
    int arena;
    std::unique_ptr<ServerRoom> room;
    std::uint64_t frame{0};

    explicit RoomFixture(int arenaIndex) : arena{arenaIndex} {
        benchRun::enter(); // content paths are relative to the run directory
        std::string error;
        if (!arenas.load(error)) throw std::runtime_error(error);
        restart();
    }

    void restart() {
        frame = 0;
        room = std::make_unique<ServerRoom>(1, RoomSimulation::Full, &arenas, 4, 120);
        for (std::uint32_t p = 0; p < PLAYERS; ++p) room->addPlayer();
        // Every player's game is on the arena (the start waits for that), and the creator starts.
        for (std::uint32_t p = 0; p < PLAYERS; ++p) {
            DataClientToServer ready = scriptedInput(p, frame);
            ready.startRequested = p == 0 ? 1 : 0;
            ready.levelIndex = static_cast<std::uint8_t>(arena);
            room->queueInput(p, std::move(ready));
        }
        room->step(STEP);
        if (!room->started()) throw std::runtime_error("the benchmark's room did not start");
        ++frame;
        for (int warm = 0; warm < 600; ++warm) step();
    }

    void step() {
        for (std::uint32_t p = 0; p < PLAYERS; ++p)
            if (room->hasPlayer(p)) room->queueInput(p, scriptedInput(p, frame));
        room->step(STEP);
        ++frame;
    }
};

// Timed only while all five ride: a match in which a knight has fallen starts again, untimed.
void ServerRoomStep(benchmark::State& state) {
    RoomFixture fixture{static_cast<int>(state.range(0))};
    std::size_t restarts = 0;
    std::size_t barrels = 0, lances = 0, samples = 0;
    for (auto _ : state) {
        fixture.step();
        if (fixture.frame % 60 != 0) continue;
        state.PauseTiming();
        DataServerToClient snapshot;
        fixture.room->snapshot(snapshot);
        barrels += snapshot.powerups.size();
        lances += snapshot.projectiles.size();
        ++samples;
        if (knightsAlive(*fixture.room) < PLAYERS) {
            fixture.restart();
            ++restarts;
        }
        state.ResumeTiming();
    }
    state.counters["rooms_per_core"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["mean_barrels"] = samples ? static_cast<double>(barrels) / static_cast<double>(samples) : 0.0;
    state.counters["mean_lances"] = samples ? static_cast<double>(lances) / static_cast<double>(samples) : 0.0;
}
BENCHMARK(ServerRoomStep)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void ServerRoomSnapshot(benchmark::State& state) {
    RoomFixture fixture{0};
    DataServerToClient snapshot;
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        fixture.room->snapshot(snapshot);
        encodeNetMessage(NetMessage{std::in_place_index<1>, snapshot}, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ServerRoomSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace
