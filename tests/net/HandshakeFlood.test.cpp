// Connection requests that never finish their handshake, from 40 addresses at 2,000 a second,
// against the game server hosting as torvane-server does: the game's own client still joins
// during the flood, and again right after it, within its usual deadlines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/ServerThread.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/ScriptedServerOptions.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int FLOOD_ADDRESSES = 40;
constexpr auto FLOOD_GAP = std::chrono::microseconds{500}; // 2,000 requests a second

// Each request comes from a transport of its own that sends its connect and is gone before the
// server's answer: the server is left holding a handshake that never finishes.
class HandshakeFlood {
public:
    explicit HandshakeFlood(std::uint16_t port) : thread_{[this, port] { run(port); }} {}
    ~HandshakeFlood() { stop(); }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::size_t sent() const { return sent_; }

private:
    void run(std::uint16_t port) {
        const auto start = Clock::now();
        for (std::size_t n = 0; !stopping_; ++n) {
            std::this_thread::sleep_until(start + FLOOD_GAP * n);
            EnetTransport::Options from;
            from.localAddress = "127.0.0." + std::to_string(10 + n % FLOOD_ADDRESSES);
            EnetTransport request{from};
            request.connect("127.0.0.1", port, 2, 0);
            request.flush();
            ++sent_;
        }
    }

    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

struct HandshakeFloodTest : ::testing::Test {
    ~HandshakeFloodTest() override { g_PartyID = 1; }
    HeadlessFrontEnd services;
};

TEST_F(HandshakeFloodTest, ARealGameJoinsDuringTheFloodAndRightAfterIt) {
    ServerOptions options = scriptedServer();
    options.connectionsPerAddress = ServerOptions{}.connectionsPerAddress;
    options.unjoinedPerAddress = ServerOptions{}.unjoinedPerAddress;
    EnetTransport hosting{EnetTransport::serverOptions(64 * 1024, options.connectionsPerAddress)};
    ServerThread server{hosting, options};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;

    HandshakeFlood flood{server.port()};
    // Long enough for every flooding address to hold all the handshakes it may.
    const auto floodGivenUp = Clock::now() + std::chrono::seconds(30);
    while (flood.sent() < 2000 && Clock::now() < floodGivenUp) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(flood.sent(), 2000u) << "the flood sent only " << flood.sent() << " handshakes in 30 s";
    g_PartyID = 31;
    NetSYS during; // the game's own deadlines
    EXPECT_EQ(during.init("127.0.0.1", server.port()), 1) << "joined during the flood";
    EXPECT_EQ(during.joinFailure(), JoinFailure::None);
    flood.stop();

    g_PartyID = 32;
    NetSYS after;
    const auto start = Clock::now();
    EXPECT_EQ(after.init("127.0.0.1", server.port()), 1) << "joined right after the flood";
    EXPECT_LT(Clock::now() - start, std::chrono::seconds{2});
    during.disconnect();
    after.disconnect();
}

} // namespace
