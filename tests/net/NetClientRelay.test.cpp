// Two network clients playing through a bad network: a relay on 127.0.0.1 that loses a fifth of
// the datagrams, holds each for 200 ms or more, lets some overtake others and sends some twice.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "components/Components.hpp"
#include "net/NetSYS.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/KnightWorld.hpp"
#include "support/LossyRelay.hpp"
#include "support/MeshFixtures.hpp"
#include "support/ScriptedServer.hpp"
#include "systems/InterpolationSYS.hpp"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

using mesh_fixtures::openField;

NetSYS::Options patientOptions() {
    NetSYS::Options options;
    options.connectTimeoutMs = 5000;
    options.answerTimeoutMs = 5000;
    options.disconnectTimeoutMs = 500;
    // On a network this bad ENet's resend waits grow past the game's few seconds of silence
    // before a server counts as gone (when its reliable window is full it sends nothing else, not
    // even a keep-alive): the players here are given ENet's own patience instead.
    options.serverSilenceMs = 60000;
    return options;
}

// One player's game: a client and its match store.
struct Player {
    NetSYS client{patientOptions()};
    KnightWorld world{openField()};
    std::uint64_t own{world.addKnight<PlayerTag>(0.0f, 0.0f, 0.0f)};

    void frame(std::vector<InputKey> keys) {
        client.update(world.store(), FRAME);
        InterpolationSYS::instance().update(world.store(), FRAME);
        world.store().getSingletonComponent<NetSharedCMP>().keys = std::move(keys);
        client.updateSend(world.store());
    }

    // Where this player sees the other player `id`: its remote knight.
    const TransformCMP* sees(std::uint32_t id) {
        const auto found = client.remoteEntities().find(id);
        if (found == client.remoteEntities().end()) return nullptr;
        const auto* knight = world.store().getEntityById(found->second);
        return knight == nullptr ? nullptr : &world.store().getComponent<TransformCMP>(*knight);
    }
};

TEST(NetClientOverABadNetwork, TwoPlayersStayConnectedAndAgreeOnEachOthersKnightsOnceItIsQuiet) {
    HeadlessFrontEnd services;
    ScriptedServer server;
    server.playRoom(std::chrono::milliseconds(50));
    LossyRelay relay{server.port(), LossyRelay::Faults{}};
    Player first;
    Player second;
    // The joins block their game, so they are made while the network behaves; the match is not.
    relay.quiet();
    ASSERT_EQ(first.client.init("127.0.0.1", relay.port()), 1);
    ASSERT_EQ(second.client.init("127.0.0.1", relay.port()), 2);
    relay.rough();

    // A minute of play, scripted in five-second rounds: each rides one way for two seconds, the
    // other way for one and a third, then stands; the second player half a second behind the
    // first and starting backwards.
    constexpr int FRAMES = 60 * 60, ROUND = 300, OUT = 120, BACK = 80, LAG = 30;
    const auto script = [](int frame, InputKey out, InputKey back) -> std::vector<InputKey> {
        if (frame < 0) return {};
        const int inRound = frame % ROUND;
        if (inRound < OUT) return {out};
        if (inRound < OUT + BACK) return {back};
        return {};
    };
    int firstSteps = 0, secondSteps = 0; // net forward frames each knight was given
    for (int frame = 0; frame < FRAMES; ++frame) {
        const auto firstKeys = script(frame, KEY_W, KEY_S);
        const auto secondKeys = script(frame - LAG, KEY_S, KEY_W);
        firstSteps += firstKeys.empty() ? 0 : firstKeys.front() == KEY_W ? 1 : -1;
        secondSteps += secondKeys.empty() ? 0 : secondKeys.front() == KEY_W ? 1 : -1;
        first.frame(firstKeys);
        second.frame(secondKeys);
        ASSERT_TRUE(first.client.connected() && second.client.connected())
            << "frame " << frame << ": " << first.client.lossReason() << second.client.lossReason();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ASSERT_NE(firstSteps, 0);
    ASSERT_NE(secondSteps, 0);
    EXPECT_GT(relay.dropped(), 0u);

    // Once the network is quiet, what ENet still has to send again arrives: every input, once and
    // in order, whatever the network did to the datagrams; then the snapshots that show them.
    // ENet doubles a packet's wait at each resend, so one lost five times in a row under a fifth
    // lost each way is next sent tens of seconds later, and reliable packets wait for each other:
    // agreement may take that long.
    relay.quiet();
    constexpr float AGREE = 0.01f;
    const float firstEnd = static_cast<float>(firstSteps) * ScriptedServer::STEP;
    const float secondEnd = static_cast<float>(secondSteps) * ScriptedServer::STEP;
    const auto near = [&](const TransformCMP* seen, float x, float y) {
        return seen != nullptr && std::abs(seen->x - x) < AGREE && std::abs(seen->y - y) < AGREE;
    };
    const auto settled = [&] {
        const auto places = server.roomPlaces();
        return places.size() == 2 && near(&places.at(0), firstEnd, 0.0f) && near(&places.at(1), secondEnd, 5.0f) &&
               near(&first.world.at(first.own), firstEnd, 0.0f) && near(second.sees(0), firstEnd, 0.0f) &&
               near(&second.world.at(second.own), secondEnd, 5.0f) && near(first.sees(1), secondEnd, 5.0f);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool agreed = false;
    while (!agreed && std::chrono::steady_clock::now() < deadline) {
        first.frame({});
        second.frame({});
        agreed = settled();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ASSERT_TRUE(first.client.connected() && second.client.connected())
        << first.client.lossReason() << second.client.lossReason();
    EXPECT_TRUE(agreed) << "the server has every input, and each player sees both knights where the server has them";
    const auto places = server.roomPlaces();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_NEAR(places.at(0).x, firstEnd, AGREE);
    EXPECT_NEAR(places.at(1).x, secondEnd, AGREE);

    first.client.disconnect();
    second.client.disconnect();
}

} // namespace
