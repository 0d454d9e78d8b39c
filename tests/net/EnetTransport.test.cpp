/*
 * Tests the ENet transport over the loopback: one end hosts on port 0, others connect to the port
 * it reports, and each test watches the events both ends raise as peers connect, exchange packets
 * and leave. The Pair helper services both ends in one loop and buffers each end's events in its
 * own queue, so waiting on one end still drives the other's side of the handshake. The checks
 * cover peer ids, connect data, channel and peer bounds, reconnecting peers, refused hosting and
 * the per-address peer cap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "net/enet/EnetTransport.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Two ends of a connection serviced together; what each end hears waits in its own queue until
// the test takes it.
struct Pair {
    INetTransport& a;
    INetTransport& b;
    std::deque<NetEvent> heardByA{};
    std::deque<NetEvent> heardByB{};

    // The next event of the wanted type at `at` (earlier ones of other types are dropped), or
    // false after two seconds.
    bool next(INetTransport& at, NetEventType want, NetEvent& event) {
        // Any transport that is not `a` gets `b`'s queue.
        std::deque<NetEvent>& queue = &at == &a ? heardByA : heardByB;
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline) {
            while (!queue.empty()) {
                // Events of other types taken here are gone for good; a later call asking for them
                // will not find them.
                event = std::move(queue.front());
                queue.pop_front();
                if (event.type == want) return true;
            }
            // Both ends are polled every round and each event goes to its own end's queue,
            // whichever end the caller waits on.
            NetEvent heard;
            while (a.poll(heard, 1)) heardByA.push_back(heard);
            while (b.poll(heard, 1)) heardByB.push_back(heard);
        }
        return false;
    }
};

} // namespace

TEST(EnetTransport, ConnectsSendsBothWaysAndDisconnectsOverTheLoopback) {
    EnetTransport server;
    // Port 0 lets the transport take a free port, which port() must then report as nonzero.
    ASSERT_TRUE(server.host("127.0.0.1", 0, 4, 2));
    ASSERT_NE(server.port(), 0);

    EnetTransport client;
    // The id comes back before any handshake; the 7 reaches the server as the Connect event's
    // connectData.
    const NetPeerId toServer = client.connect("127.0.0.1", server.port(), 2, 7);
    ASSERT_NE(toServer, NO_PEER);

    Pair ends{server, client};
    NetEvent event;
    ASSERT_TRUE(ends.next(server, NetEventType::Connect, event));
    // The server's own id for this client, known only from its Connect event.
    const NetPeerId toClient = event.peer;
    EXPECT_EQ(event.connectData, 7u);
    ASSERT_TRUE(ends.next(client, NetEventType::Connect, event));
    EXPECT_EQ(event.peer, toServer);

    const std::vector<std::uint8_t> hello{1, 2, 3};
    ASSERT_TRUE(client.send(toServer, 1, hello, NetDelivery::Reliable));
    ASSERT_TRUE(ends.next(server, NetEventType::Receive, event));
    EXPECT_EQ(event.peer, toClient);
    EXPECT_EQ(event.channel, 1);
    EXPECT_EQ(event.data, hello);

    // Zero-length packets travel too: hostile servers send them.
    ASSERT_TRUE(server.send(toClient, 0, {}, NetDelivery::Reliable));
    ASSERT_TRUE(ends.next(client, NetEventType::Receive, event));
    EXPECT_TRUE(event.data.empty());

    // Two channels were asked for in connect, numbered from zero, so channel 2 is past the end.
    EXPECT_FALSE(client.send(toServer, 2, hello, NetDelivery::Reliable)) << "channel 2 of 2";
    EXPECT_FALSE(client.send(toServer + 100, 0, hello, NetDelivery::Reliable)) << "unknown peer";

    client.disconnect(toServer, 0);
    ASSERT_TRUE(ends.next(server, NetEventType::Disconnect, event));
    EXPECT_EQ(event.peer, toClient);
    // Once its Disconnect is heard, the id no longer takes sends.
    EXPECT_FALSE(server.send(toClient, 0, hello, NetDelivery::Reliable)) << "a peer that left";
}

TEST(EnetTransport, APeerThatComesBackGetsANewId) {
    EnetTransport server;
    // A single peer slot: the second round only connects because the first client's disconnect
    // freed it.
    ASSERT_TRUE(server.host("127.0.0.1", 0, 1, 2));
    NetEvent event;
    NetPeerId first = NO_PEER;
    for (int round = 0; round < 2; ++round) {
        EnetTransport client;
        const NetPeerId toServer = client.connect("127.0.0.1", server.port(), 2, 0);
        Pair ends{server, client};
        ASSERT_TRUE(ends.next(server, NetEventType::Connect, event));
        if (round == 0) first = event.peer;
        else EXPECT_NE(event.peer, first);
        client.disconnect(toServer, 0);
        ASSERT_TRUE(ends.next(server, NetEventType::Disconnect, event));
    }
}

TEST(EnetTransport, RefusesToHostTwiceAndOnAPortThatIsTaken) {
    EnetTransport first;
    ASSERT_TRUE(first.host("127.0.0.1", 0, 2, 2));
    EXPECT_FALSE(first.host("127.0.0.1", 0, 2, 2));
    EnetTransport second;
    EXPECT_FALSE(second.host("127.0.0.1", first.port(), 2, 2));
    // A name that does not resolve is refused at once with NO_PEER.
    EXPECT_EQ(second.connect("no such host.invalid", 6767, 2, 0), NO_PEER);
}

TEST(EnetTransport, TellsEachPeersAddressAndHoldsAnAddressToItsShare) {
    EnetTransport::Options hosting;
    hosting.peersPerAddress = 2;
    EnetTransport server{hosting};
    ASSERT_TRUE(server.host("127.0.0.1", 0, 8, 2));

    EnetTransport::Options elsewhere;
    elsewhere.localAddress = "127.0.0.2";
    std::deque<EnetTransport> clients;
    for (int i = 0; i < 3; ++i) clients.emplace_back();
    clients.emplace_back(elsewhere);
    for (EnetTransport& client : clients) ASSERT_NE(client.connect("127.0.0.1", server.port(), 2, 0), NO_PEER);

    // Every client keeps asking; the server hears the two of the first address and the other one.
    std::vector<std::string> from;
    // The full window is waited out, not just until three connects, so a fourth connect would show
    // up; the clients are polled too, so they keep retrying.
    const auto deadline = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < deadline) {
        NetEvent event;
        while (server.poll(event, 1))
            if (event.type == NetEventType::Connect) from.push_back(server.peerAddress(event.peer));
        for (EnetTransport& client : clients)
            while (client.poll(event, 0)) {}
    }
    std::sort(from.begin(), from.end());
    EXPECT_EQ(from, (std::vector<std::string>{"127.0.0.1", "127.0.0.1", "127.0.0.2"}));
    // NO_PEER has no address and yields an empty string.
    EXPECT_EQ(server.peerAddress(NO_PEER), "");
}
