// torvane-server: the game server for online play. Hosts rooms on UDP (ENet) and runs their
// matches with the game's own systems; reads the arenas' collision meshes from the content
// folder, so it runs from the game's run directory. Stops cleanly on SIGINT or SIGTERM.
//
//   torvane-server [--port 6767] [--snapshot-interval 0.05] [--max-rooms N]
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "net/enet/EnetTransport.hpp"
#include "net/server/GameServer.hpp"
#include "net/server/ServerServices.hpp"

namespace {

constexpr const char* USAGE =
    "usage: torvane-server [--port 6767] [--snapshot-interval 0.05] [--max-rooms N]\n"
    "  --port               UDP port to listen on (1 to 65535)\n"
    "  --snapshot-interval  seconds between two snapshots of a room (0.01 to 2)\n"
    "  --max-rooms          rooms open at once (1 to 800)\n"
    "Run it from the game's run directory: it reads assets/collisions/.\n";

// Larger than any input message a client can mean; anything longer ends its connection. ENet holds
// the server's own packets to the same limit, so it must also pass the largest snapshot: a full
// room with its barrels and thrown lances passes 4 KiB within seconds, and a snapshot refused
// for its size never reaches the room's players, who then take the server as lost.
constexpr std::size_t LARGEST_CLIENT_PACKET = 64 * 1024;

std::atomic<bool> g_stop{false};

extern "C" void onSignal(int) { g_stop = true; }

template <class T>
std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<ServerOptions> parse(int argc, char** argv) {
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") return std::nullopt;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "torvane-server: %s needs a value\n", argv[i]);
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (flag == "--port") {
            const auto port = number<unsigned>(value);
            if (!port || *port == 0 || *port > 65535) {
                std::fprintf(stderr, "torvane-server: --port %s: not a port from 1 to 65535\n", argv[i]);
                return std::nullopt;
            }
            options.port = static_cast<std::uint16_t>(*port);
        } else if (flag == "--snapshot-interval") {
            const auto seconds = number<float>(value);
            if (!seconds || !(*seconds >= 0.01f && *seconds <= 2.0f)) {
                std::fprintf(stderr, "torvane-server: --snapshot-interval %s: not a number of seconds from 0.01 to 2\n", argv[i]);
                return std::nullopt;
            }
            options.snapshotInterval = *seconds;
        } else if (flag == "--max-rooms") {
            const auto rooms = number<unsigned>(value);
            if (!rooms || *rooms == 0 || *rooms > 800) {
                std::fprintf(stderr, "torvane-server: --max-rooms %s: not a number from 1 to 800\n", argv[i]);
                return std::nullopt;
            }
            options.maxRooms = *rooms;
        } else {
            std::fprintf(stderr, "torvane-server: unknown option %s\n", argv[i - 1]);
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<ServerOptions> options = parse(argc, argv);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        ServerServices services;
        EnetTransport::Options network;
        network.maxPacketBytes = LARGEST_CLIENT_PACKET;
        EnetTransport transport{network};
        GameServer server{transport, *options};
        std::string error;
        if (!server.start(error)) {
            std::fprintf(stderr, "torvane-server: %s\n", error.c_str());
            return 1;
        }
        server.run(g_stop);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "torvane-server: %s\n", error.what());
        return 1;
    }
}
