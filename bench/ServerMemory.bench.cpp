// Whether the memory of closed rooms goes back to the system: torvane-server (in-process, behind a
// transport without a network) fills 799 rooms of five riders, lets their matches run half a second
// of server time, and sees every player leave, in three waves. Counters, in MiB of resident
// memory: "before_mib" with the arenas loaded and no room, "open_mib" with the last wave's rooms
// playing, "idle_mib" once they have all closed, and "idle_per_open" the last two's ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "net/WireCodec.hpp"
#include "net/server/GameServer.hpp"
#include "net/server/ServerServices.hpp"
#include "support/MemoryTransport.hpp"

namespace {

constexpr std::size_t ROOMS = 799;
constexpr std::size_t PLAYERS = 5;
constexpr int WAVES = 3;
constexpr int FRAMES = 30;

double residentMib() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0.0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return static_cast<double>(kib) / 1024.0;
}

std::vector<std::uint8_t> inputOf(std::uint64_t id, std::uint8_t start, std::uint8_t arena) {
    DataClientToServer input;
    input.id = id;
    input.name = "Jinete";
    input.inputs = {KEY_W};
    input.startRequested = start;
    input.levelIndex = arena;
    return encodeNetMessage(NetMessage{std::in_place_index<2>, input});
}

void ServerRoomWaves(benchmark::State& state) {
    std::filesystem::current_path(TORVANE_RUN_DIR); // content paths are relative to the run directory
    ServerServices services;
    MemoryTransport transport;
    std::chrono::steady_clock::duration skipped{};
    ServerOptions options;
    options.maxRooms = 800;
    options.connectionsPerAddress = ROOMS * PLAYERS;
    options.roomsPerAddress = ROOMS;
    options.clock = [&] { return std::chrono::steady_clock::now() + skipped; };
    options.log = [](std::string_view) {};
    GameServer server{transport, options};
    std::string error;
    if (!server.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto pumpAll = [&] {
        for (int pump = 0; pump < 5; ++pump) server.pump(0); // 1,024 events a pump at most
    };
    // The server opens a few rooms a pump, as their stores come ready.
    const auto joinAll = [&] {
        const auto allIn = [&] {
            const ServerRoom* last = server.room(ROOMS);
            return server.roomCount() == ROOMS && last != nullptr && last->playerCount() == PLAYERS;
        };
        while (!allIn()) server.pump(1);
    };
    const double before = residentMib();
    double open = 0.0, idle = 0.0;
    for (auto _ : state) {
        for (int wave = 0; wave < WAVES; ++wave) {
            std::vector<NetPeerId> peers;
            for (std::size_t room = 0; room < ROOMS; ++room) {
                for (std::size_t p = 0; p < PLAYERS; ++p) {
                    const NetPeerId peer = transport.arrive("10.0.0.1");
                    transport.deliver(peer, encodeNetMessage(NetMessage{std::in_place_index<3>, RoomNumber{room + 1}}));
                    peers.push_back(peer);
                }
            }
            joinAll();
            for (int f = 0; f < FRAMES; ++f) {
                for (std::size_t i = 0; i < peers.size(); ++i) {
                    const bool creator = i % PLAYERS == 0;
                    const auto arena = static_cast<std::uint8_t>((i / PLAYERS) % 5);
                    transport.deliver(peers[i], inputOf(static_cast<std::uint64_t>(f + 1), creator ? 1 : 0, arena));
                }
                pumpAll();
                skipped += std::chrono::microseconds(16667);
            }
            open = residentMib();
            for (const NetPeerId peer : peers) transport.leave(peer);
            pumpAll();
            skipped += std::chrono::seconds{1}; // the server returns freed memory at most once a second
            pumpAll();
            idle = residentMib();
            if (server.roomCount() != 0) state.SkipWithError("rooms stayed open");
        }
    }
    state.counters["before_mib"] = before;
    state.counters["open_mib"] = open;
    state.counters["idle_mib"] = idle;
    state.counters["idle_per_open"] = open > 0.0 ? idle / open : 0.0;
}
BENCHMARK(ServerRoomWaves)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
