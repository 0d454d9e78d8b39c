#pragma once
// A game server on its own thread over a real ENet transport, started on construction (a failed
// start fails the test) and stopped on destruction or by thread.stop().
//
//   InProcessServer server{scriptedServer()};
//   client.init("127.0.0.1", server.thread.port());
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "net/enet/EnetTransport.hpp"
#include "net/server/ServerThread.hpp"

struct InProcessServer {
    EnetTransport transport;
    ServerThread thread;
    explicit InProcessServer(ServerOptions options) : thread{transport, std::move(options)} {
        std::string error;
        EXPECT_TRUE(thread.start(error)) << error;
    }
};
