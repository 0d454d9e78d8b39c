/*
 * Times the wire codec on one fixed snapshot of a full room: encoding alone, decoding alone, and
 * both in turn. Each benchmark builds the snapshot once, before its timed loop, so building it is
 * never measured. The encoding runs write into one packet vector kept across iterations, and the
 * decoding runs read into one message kept across iterations. The byte rates multiply the
 * iteration count by the packet's final size.
 */
#include <benchmark/benchmark.h>
#include "net/WireCodec.hpp"

// A full room in the middle of a match: five knights with boxes, a target and item names, three
// barrels and four flying lances; every string short, as the game's own names are.
static NetMessage fullRoomSnapshot() {
    DataServerToClient snapshot;
    const char* names[] = {"Arturo", "Ginebra", "Lanzarote", "Perceval", "Tristan"};
    for (std::uint32_t id = 0; id < 5; ++id) {
        PlayerData& player = snapshot.players.emplace_back();
        player.id = id;
        player.name = names[id];
        player.knight.name = names[id];
        player.knight.currentItemName = "Shield";
        player.transform = {10.0f * static_cast<float>(id), -4.5f, 0.0f};
        player.knight.heading = 0.3f * static_cast<float>(id);
        player.collision.boxCount = 4;
        player.targeting.target = 100 + id;
        player.targeting.hasTarget = true;
        // Keyed by the player's id, so the five players get 5000 to 5004.
        snapshot.lastInputId[id] = 5000 + id;
    }
    for (int i = 0; i < 3; ++i) {
        PowerupData& barrel = snapshot.powerups.emplace_back();
        barrel.transform = {static_cast<float>(i), 2.0f, 1.5f};
        barrel.item.type = ItemType::Dash;
        barrel.item.name = "Dash";
    }
    for (int i = 0; i < 4; ++i) {
        ProjectileData& lance = snapshot.projectiles.emplace_back();
        lance.transform = {static_cast<float>(i), 8.0f, 1.0f};
        lance.projectile.ownerId = 42;
    }
    // Marks the match as running, as a snapshot from the middle of a match would be.
    snapshot.matchStarted = 1;
    return snapshot;
}

// One packet written and read back per iteration; the rate counts the packet's bytes once.
static void BM_WireSnapshotEncodeDecode(benchmark::State& state) {
    const NetMessage snapshot = fullRoomSnapshot();
    std::vector<std::uint8_t> packet;
    NetMessage received;
    WireError error;
    for (auto _ : state) {
        encodeNetMessage(snapshot, packet);
        // A packet that fails to decode ends the run with the codec's own description of the
        // error.
        if (!decodeNetMessage(packet, received, error)) state.SkipWithError(error.describe().c_str());
        benchmark::DoNotOptimize(received);
    }
    // Uses the size of the last packet written, which counts the same for every iteration because
    // the snapshot never changes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
    state.counters["packet_bytes"] = static_cast<double>(packet.size());
}
BENCHMARK(BM_WireSnapshotEncodeDecode);

static void BM_WireSnapshotEncode(benchmark::State& state) {
    const NetMessage snapshot = fullRoomSnapshot();
    std::vector<std::uint8_t> packet;
    for (auto _ : state) {
        encodeNetMessage(snapshot, packet);
        benchmark::DoNotOptimize(packet.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_WireSnapshotEncode);

static void BM_WireSnapshotDecode(benchmark::State& state) {
    // Encoded once, before the loop, so only decoding is timed.
    const std::vector<std::uint8_t> packet = encodeNetMessage(fullRoomSnapshot());
    NetMessage received;
    WireError error;
    for (auto _ : state) {
        if (!decodeNetMessage(packet, received, error)) state.SkipWithError(error.describe().c_str());
        benchmark::DoNotOptimize(received);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_WireSnapshotDecode);
