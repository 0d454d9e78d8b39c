/*
 * Runs a GameServer on its own thread. start() opens the listener on the calling thread, so a
 * failure reaches the caller. The thread then serves until stop() sets stopping_ and joins it.
 */
#include "net/server/ServerThread.hpp"

#include <utility>

#include "Check.hpp"

namespace {

ServerOptions scriptedOnly(ServerOptions options) {
    VEXIL_CHECK(options.simulation == RoomSimulation::Scripted,
                "a server on its own thread runs scripted rooms only: full matches share the game's systems");
    return options;
}

} // namespace

ServerThread::ServerThread(INetTransport& transport, ServerOptions options)
    : server_{transport, scriptedOnly(std::move(options))} {}

ServerThread::~ServerThread() { stop(); }

bool ServerThread::start(std::string& error) {
    // A second start while the thread runs does nothing and reports success.
    if (thread_.joinable()) return true;
    if (!server_.start(error)) return false;
    // The port is copied before the thread starts, so port() never reads server_ while the thread
    // uses it.
    port_ = server_.port();
    stopping_ = false;
    thread_ = std::thread([this] { server_.run(stopping_); });
    return true;
}

void ServerThread::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
}
