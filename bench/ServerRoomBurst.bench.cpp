// Whether a burst of new rooms stalls the rooms already playing: torvane-server (in-process, behind
// a transport without a network, on the steady clock) runs one room of five riders; then 60 rooms
// are asked for at once, two from each of 30 addresses (within the per-address limits), and the
// server is pumped as its own loop pumps it until they are all open. Counters: "longest_gap_s", the
// longest time between two snapshots of the playing room from the burst until two seconds after
// it, and "burst_s", how long the 60 took to open, each the worst of three runs. ServerRoomCreation times one room's creation
// alone: the room with its creator's knight, on the arenas the server loaded at its start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BenchRunDirectory.hpp"
#include "net/WireCodec.hpp"
#include "net/server/ArenaMeshes.hpp"
#include "net/server/GameServer.hpp"
#include "net/server/ServerRoom.hpp"
#include "net/server/ServerServices.hpp"
#include "support/MemoryTransport.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t PLAYING_ROOM = 1;
constexpr std::size_t PLAYERS = 5;
constexpr std::size_t BURST = 60;
constexpr std::size_t BURST_ADDRESSES = 30;

std::vector<std::uint8_t> joinOf(std::uint64_t room) {
    return encodeNetMessage(NetMessage{std::in_place_index<3>, RoomNumber{room}});
}

std::vector<std::uint8_t> inputOf(std::uint64_t id, std::uint8_t start) {
    DataClientToServer input;
    input.id = id;
    input.name = "Jinete";
    input.inputs = {KEY_W};
    input.startRequested = start;
    input.levelIndex = 2;
    return encodeNetMessage(NetMessage{std::in_place_index<2>, input});
}

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void ServerRoomBurst(benchmark::State& state) {
    benchRun::enter(); // content paths are relative to the run directory
    double longestGap = 0.0, burstSeconds = 0.0;
    for (auto _ : state) {
        ServerServices services;
        MemoryTransport transport;
        ServerOptions options;
        options.log = [](std::string_view) {};
        std::vector<Clock::time_point> snapshots;
        options.editSnapshot = [&](std::uint64_t room, DataServerToClient&) {
            if (room == PLAYING_ROOM) snapshots.push_back(Clock::now());
        };
        GameServer server{transport, options};
        std::string error;
        if (!server.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<NetPeerId> riders;
        for (std::size_t p = 0; p < PLAYERS; ++p) {
            riders.push_back(transport.arrive("10.0.0." + std::to_string(p + 1)));
            transport.deliver(riders.back(), joinOf(PLAYING_ROOM));
        }
        // The riders send one input a frame, as their games do; the transport never waits, so the
        // server's loop is paced here: one pump a millisecond.
        std::uint64_t input = 0;
        auto nextInput = Clock::now(); // from when all five have joined (their games send nothing before)
        const auto pumpOnce = [&] {
            const ServerRoom* room = server.room(PLAYING_ROOM);
            if (room != nullptr && room->playerCount() == PLAYERS && Clock::now() >= nextInput) {
                ++input;
                for (std::size_t p = 0; p < PLAYERS; ++p) transport.deliver(riders[p], inputOf(input, p == 0 ? 1 : 0));
                nextInput += std::chrono::microseconds{16667};
            }
            server.pump(0);
            std::this_thread::sleep_for(std::chrono::milliseconds{1});
        };
        for (const auto warm = Clock::now() + std::chrono::seconds{2}; Clock::now() < warm;) pumpOnce();
        const ServerRoom* playing = server.room(PLAYING_ROOM);
        if (playing == nullptr || !playing->started()) {
            state.SkipWithError("the playing room did not start");
            return;
        }

        const std::size_t roomsBefore = server.roomCount();
        for (std::size_t n = 0; n < BURST; ++n) {
            const NetPeerId peer = transport.arrive("10.0.1." + std::to_string(n % BURST_ADDRESSES + 1));
            transport.deliver(peer, joinOf(1000 + n));
        }
        const std::size_t before = snapshots.size();
        const auto burstStart = Clock::now();
        Clock::time_point burstEnd{};
        const auto until = burstStart + std::chrono::seconds{2};
        while (Clock::now() < until || server.roomCount() < roomsBefore + BURST) {
            pumpOnce();
            if (burstEnd == Clock::time_point{} && server.roomCount() == roomsBefore + BURST) burstEnd = Clock::now();
            if (Clock::now() > burstStart + std::chrono::seconds{30}) break;
        }
        if (server.roomCount() != roomsBefore + BURST) {
            state.SkipWithError("the burst's rooms did not all open");
            return;
        }
        // The worst of the runs: the first finds no memory the process has used before.
        burstSeconds = std::max(burstSeconds, secondsBetween(burstStart, burstEnd));
        for (std::size_t i = std::max<std::size_t>(before, 1); i < snapshots.size(); ++i)
            longestGap = std::max(longestGap, secondsBetween(snapshots[i - 1], snapshots[i]));
    }
    state.counters["longest_gap_s"] = longestGap;
    state.counters["burst_s"] = burstSeconds;
}
BENCHMARK(ServerRoomBurst)->Iterations(3)->Unit(benchmark::kMillisecond);

void ServerRoomCreation(benchmark::State& state) {
    benchRun::enter();
    ServerServices services;
    ArenaMeshes arenas;
    std::string error;
    if (!arenas.load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::uint64_t number = 0;
    for (auto _ : state) {
        // Timed by hand: the room's closing, at the end of the pass, is not part of its creation.
        const auto start = Clock::now();
        ServerRoom room{++number, RoomSimulation::Full, &arenas, 4, 3600};
        benchmark::DoNotOptimize(room.addPlayer());
        state.SetIterationTime(secondsBetween(start, Clock::now()));
    }
}
BENCHMARK(ServerRoomCreation)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
