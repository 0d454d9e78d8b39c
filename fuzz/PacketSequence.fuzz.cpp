// libFuzzer target for the network client applying what a hostile server sends to a live match:
// the input is a join answer and then a run of packets, each preceded by a frame byte. The client
// joins through a scripted transport, and every packet arrives in a frame of its own through the
// client's receiving path (update: the wire reader, then the snapshot applied to the store), after
// the frame's inputs were sent so that snapshots have inputs to replay. After every frame the store
// must be one the match can go on with: positions, headings and speeds finite, no more barrels,
// lances or remote knights than the client's caps allow, no reference into a packet kept.
//
// Input: chunks separated by PACKET_BREAK. Chunk 0 is the join answer's bytes. In every other
// chunk byte 0 is the frame: bits 0-1 the number of inputs sent before the packet, bits 2-6 the
// keys held (W, A, S, D, space); the rest is the packet.
//
// The remote knights, barrels and lances load the game's models: run it from the game's run
// folder (the tests do), where the content generator put them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "EngineContent.hpp"
#include "Graphics/ResourceManager.hpp"
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "components/EntityFactory.hpp"
#include "content/GameContent.hpp"
#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "support/ScriptedTransport.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;

constexpr std::string_view PACKET_BREAK = "|PAQUETE|";
constexpr float FRAME = 1.0f / 60.0f;
constexpr std::size_t LOCAL_BARRELS = 3; // the barrels and lances the store starts with
constexpr std::size_t LOCAL_LANCES = 1;
constexpr std::size_t MAX_PENDING_INPUTS = 6;
constexpr InputKey FRAME_KEYS[] = {KEY_W, KEY_A, KEY_S, KEY_D, KEY_SPACE};

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "network client broken: %s\n", what.c_str());
    std::abort();
}

std::vector<std::span<const std::uint8_t>> chunks(const std::uint8_t* data, std::size_t size) {
    std::vector<std::span<const std::uint8_t>> found;
    const auto* end = data + size;
    const auto* begin = data;
    for (;;) {
        const auto* cut = std::search(begin, end, PACKET_BREAK.begin(), PACKET_BREAK.end());
        found.emplace_back(begin, cut);
        if (cut == end) return found;
        begin = cut + PACKET_BREAK.size();
    }
}

bool finite(float value) { return std::isfinite(value); }
bool finite(const TransformCMP& at) { return finite(at.x) && finite(at.y) && finite(at.z); }
bool finite(const vexil::vec3D<float>& v) { return finite(v.x) && finite(v.y) && finite(v.z); }

// A small match: the arena floor, the player's knight, two computer opponents, barrels and a lance.
// The store is several megabytes that take longer to clear than an input takes to run, so one
// store serves every input: all but the floor is removed and the singletons reset before the
// match is laid out again, which leaves the store as a new one would be (only entity ids differ,
// and nothing here depends on them).
vexil::EntityManager& freshMatch() {
    static KnightWorld world = [] {
        EnvironmentMeshCMP field;
        mesh_fixtures::addFloor(field, -60.0f, -60.0f, 60.0f, 60.0f, 0.0f, 10.0f);
        return KnightWorld{std::move(field)};
    }();
    vexil::EntityManager& store = world.store();

    std::vector<std::uint64_t> left;
    store.foreach<vexil::TypeList<>>([&](Entity& e) {
        if (!e.hasComponent<EnvironmentMeshCMP>()) left.push_back(e.id);
    });
    for (const std::uint64_t id : left) store.removeEntityById(id);
    GameSingletons::forEach([&](auto type) {
        using Singleton = typename decltype(type)::type;
        store.getSingletonComponent<Singleton>() = Singleton{};
    });

    world.addKnight<PlayerTag>(0.0f, 0.0f, 0.0f);
    world.addKnight<AITag>(10.0f, 0.0f, 0.0f, 3.14f);
    world.addKnight<AITag>(-10.0f, 5.0f, 0.0f);
    for (std::size_t i = 0; i < LOCAL_BARRELS; ++i)
        EntityFactory<PowerupTag>::create(store, TransformCMP{5.0f * static_cast<float>(i), 5.0f, 1.5f});
    for (std::size_t i = 0; i < LOCAL_LANCES; ++i)
        EntityFactory<ProjectileTag>::create(store, TransformCMP{0.0f, -5.0f, 1.0f});
    return store;
}

template <typename Tag>
std::size_t countTagged(vexil::EntityManager& store) {
    std::size_t count = 0;
    store.foreach<vexil::TypeList<>, vexil::TypeList<Tag>>([&](Entity&) { ++count; });
    return count;
}

void checkSane(vexil::EntityManager& store, const NetSYS& client) {
    store.foreach<vexil::TypeList<TransformCMP>>([&](Entity&, TransformCMP& at) {
        if (!finite(at)) broken("a position that is not finite");
    });
    store.foreach<vexil::TypeList<KnightCMP>>([&](Entity&, KnightCMP& knight) {
        if (!finite(knight.heading) || !finite(knight.speed) || !finite(knight.velocity.x) ||
            !finite(knight.velocity.y) || !finite(knight.velocityZ))
            broken("a knight whose heading or speed is not finite");
        if (knight.health > KnightCMP::MAX_HEALTH) broken("a knight with more than full health");
        if (knight.name.size() > NetSYS::NAME_BYTES) broken("a knight name longer than a name may be");
    });
    store.foreach<vexil::TypeList<CollisionCMP>>([&](Entity&, CollisionCMP& collision) {
        if (collision.boxCount > CollisionCMP::MAX_BOXES) broken("more collision boxes than there are");
        if (!finite(collision.rotation)) broken("a collision rotation that is not finite");
    });
    store.foreach<vexil::TypeList<CollisionCMP>, vexil::TypeList<OnlinePlayerTag>>(
        [&](Entity&, CollisionCMP& collision) {
            if (collision.other != nullptr) broken("a remote knight keeps a knight reference from a packet");
        });
    store.foreach<vexil::TypeList<InterpolationCMP>>([&](Entity&, InterpolationCMP& glide) {
        if (!finite(glide.fromPos) || !finite(glide.toPos) || !finite(glide.fromHeading) || !finite(glide.toHeading))
            broken("a remote knight glides towards a place or heading that is not finite");
    });
    store.foreach<vexil::TypeList<ProjectileCMP>>([&](Entity&, ProjectileCMP& lance) {
        if (!finite(lance.speed) || !finite(lance.angle)) broken("a lance whose flight is not finite");
    });

    // Matching by count adds a barrel for every record no barrel is near before the next snapshot
    // takes away those no record is near, so for one frame the store may hold what it had plus
    // what the snapshot listed: never twice the cap.
    if (countTagged<PowerupTag>(store) >= 2 * NetSYS::MAX_BARRELS) broken("twice the barrels a snapshot may list");
    if (countTagged<ProjectileTag>(store) >= 2 * NetSYS::MAX_LANCES) broken("twice the lances a snapshot may list");
    const std::size_t remote = countTagged<OnlinePlayerTag>(store);
    if (remote > DataServerToClient::MAX_PLAYERS - 1) broken("more remote knights than the room has other seats");
    if (client.remoteEntities().size() != remote) broken("the remote knights and the client's list disagree");
    for (const auto& [player, entity] : client.remoteEntities()) {
        if (player > PlayerData::MAX_ID) broken("a remote knight for a seat the room does not have");
        const Entity* knight = store.getEntityById(entity);
        if (knight == nullptr || !knight->hasTag<OnlinePlayerTag>()) broken("the client lists a knight that is gone");
    }
    if (client.pendingInputs().size() > MAX_PENDING_INPUTS) broken("the replay grew past its bound");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vexil::EngineContent::install(GameContent::forEngine());
    g_PartyID = 4242;
    g_PlayerName = "Tu";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The models stay loaded from one input to the next, as in a match; the stores do not.
    static vexil::ResourceManager resources;
    static vexil::ScopedService<vexil::ResourceManager> resourcesSeam{resources};

    const auto pieces = chunks(data, size);
    vexil::EntityManager& store = freshMatch();

    ScriptedTransport* transport = nullptr;
    NetSYS::Options options;
    options.connectTimeoutMs = 0;
    options.answerTimeoutMs = 0;
    options.disconnectTimeoutMs = 0;
    options.serverSilenceMs = 3'600'000; // silence is not what is under test
    // A short replay bound: every snapshot replays up to this many whole physics steps, and the
    // bound is reached (and must hold) within a few frames of inputs.
    options.maxPendingInputs = MAX_PENDING_INPUTS;
    options.transport = [&] {
        auto scripted = std::make_unique<ScriptedTransport>();
        scripted->joinAnswer.emplace_back(pieces[0].begin(), pieces[0].end());
        transport = scripted.get();
        return scripted;
    };
    NetSYS client{std::move(options)};
    if (client.init("127.0.0.1", 6767) == 0) return 0;
    if (client.playerId() > PlayerData::MAX_ID) broken("joined with a seat the room does not have");

    NetSharedCMP& shared = store.getSingletonComponent<NetSharedCMP>();
    for (std::size_t i = 1; i < pieces.size() && client.connected(); ++i) {
        const auto piece = pieces[i];
        const std::uint8_t frame = piece.empty() ? 0 : piece[0];
        for (int sent = 0; sent < (frame & 3); ++sent) {
            for (std::size_t k = 0; k < std::size(FRAME_KEYS); ++k)
                if ((frame >> (2 + k)) & 1) shared.keys.push_back(FRAME_KEYS[k]);
            shared.yawDelta = 0.05f * static_cast<float>(sent);
            client.updateSend(store);
        }
        transport->receive(piece.empty() ? std::vector<std::uint8_t>{}
                                         : std::vector<std::uint8_t>(piece.begin() + 1, piece.end()));
        client.update(store, FRAME);
        checkSane(store, client);
    }
    return 0;
}
