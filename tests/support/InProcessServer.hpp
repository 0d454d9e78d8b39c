#pragma once
// A game server on its own thread over a real ENet transport, started on construction (a failed
// start fails the test) and stopped on destruction or by thread.stop().
//
//   InProcessServer server{scriptedServer()};
//   NetSYS client{InProcessServer::clientOptions()};
//   client.init("127.0.0.1", server.thread.port());
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "net/NetSYS.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/ServerThread.hpp"

struct InProcessServer {
    EnetTransport transport;
    ServerThread thread;
    explicit InProcessServer(ServerOptions options) : thread{transport, std::move(options)} {
        std::string error;
        EXPECT_TRUE(thread.start(error)) << error;
    }

    // A game client's options for a server on this machine: short deadlines, a server lost after
    // 400 ms without a word, and signs of life ten times a second off the match.
    static NetSYS::Options clientOptions() {
        NetSYS::Options options;
        options.connectTimeoutMs = 600;
        options.answerTimeoutMs = 400;
        options.disconnectTimeoutMs = 400;
        options.serverSilenceMs = 400;
        options.snapshotSilenceMs = 400;
        options.keepAliveIntervalMs = 100;
        return options;
    }
};
