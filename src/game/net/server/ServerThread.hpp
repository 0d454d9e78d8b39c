#pragma once
// A game server on a thread of its own, for tests whose client blocks while it waits for the
// server (a join waits up to three seconds). Only scripted rooms may run this way: a full match
// runs the game's process-wide systems, which the client of the same process uses too.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "net/server/GameServer.hpp"

class ServerThread {
public:
    // `transport` (not owned) is used by the thread alone from start() until stop().
    ServerThread(INetTransport& transport, ServerOptions options);
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Starts listening, then serves on the thread. False with the reason in `error`.
    bool start(std::string& error);
    // Disconnects every client and ends the thread. Also done by the destructor.
    void stop();
    std::uint16_t port() const { return port_; }

private:
    GameServer server_;
    std::atomic<bool> stopping_{false};
    std::thread thread_{};
    std::uint16_t port_{0};
};
