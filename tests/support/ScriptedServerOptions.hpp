#pragma once
// The in-process game server as the network tests run it: on 127.0.0.1 at a port of the system's
// choosing, a scripted room (knights stay where they joined, inputs are acknowledged) that
// snapshots every 20 ms, with `fault` after `faultAfter` snapshots, and a silent log.
#include <cstddef>
#include <string_view>

#include "net/server/ServerOptions.hpp"

inline ServerOptions scriptedServer(ServerFault fault = ServerFault::None, std::size_t faultAfter = 0) {
    ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.snapshotInterval = 0.02f;
    options.simulation = RoomSimulation::Scripted;
    options.fault = fault;
    options.faultAfterSnapshots = faultAfter;
    options.farewellSeconds = 0.02f; // the test's client is not listening by then
    options.log = [](std::string_view) {};
    // Every client of a test comes from the loopback address.
    options.connectionsPerAddress = 64;
    options.unjoinedPerAddress = 64;
    options.roomsPerAddress = 64;
    return options;
}
