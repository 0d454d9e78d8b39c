// torvane-server: the game server for online play. Hosts rooms on UDP (ENet) and runs their
// matches with the game's own systems; reads the arenas' collision meshes from the game's content,
// found as the game finds it (the working directory, else the executable's folder). Stops cleanly
// on SIGINT or SIGTERM.
//
//   torvane-server [--port 6767] [--snapshot-interval 0.05] [--max-rooms 64]
//                  [--connections-per-address 8] [--rooms-per-address 2] [--lobby-timeout 600]
//                  [--silence-timeout 300]
#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "Check.hpp"
#include "content/ContentFolder.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/GameServer.hpp"
#include "net/server/ServerServices.hpp"

namespace {

constexpr const char* USAGE =
    "usage: torvane-server [--port 6767] [--snapshot-interval 0.05] [--max-rooms 64]\n"
    "                      [--connections-per-address 8] [--rooms-per-address 2] [--lobby-timeout 600]\n"
    "                      [--silence-timeout 300]\n"
    "  --port                     UDP port to listen on (1 to 65535)\n"
    "  --snapshot-interval        seconds between two snapshots of a room (0.01 to 2)\n"
    "  --max-rooms                rooms open at once (1 to 800)\n"
    "  --connections-per-address  connections one address may hold, joined or not (1 to 4000)\n"
    "  --rooms-per-address        open rooms one address may have created (1 to 800)\n"
    "  --lobby-timeout            seconds a room may wait for its match to start (10 to 86400)\n"
    "  --silence-timeout          seconds a player may send nothing before it is disconnected (2 to 86400)\n"
    "  --help                     this text\n"
    "It reads the arenas from assets/collisions/ in the game's content folder: the working\n"
    "directory when it holds the content, else the folder of this executable.\n";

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

// `value` as a whole number from `least` to `most`; none, with the reason on the error stream,
// when it is not one.
std::optional<unsigned> wholeNumber(std::string_view flag, std::string_view value, unsigned least, unsigned most) {
    const auto parsed = number<unsigned>(value);
    if (parsed && *parsed >= least && *parsed <= most) return parsed;
    std::fprintf(stderr, "torvane-server: %.*s %.*s: not a number from %u to %u\n", static_cast<int>(flag.size()),
                 flag.data(), static_cast<int>(value.size()), value.data(), least, most);
    return std::nullopt;
}

constexpr std::string_view OPTIONS[] = {"--port", "--snapshot-interval", "--max-rooms", "--connections-per-address",
                                        "--rooms-per-address", "--lobby-timeout", "--silence-timeout"};

std::optional<ServerOptions> parse(int argc, char** argv) {
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (std::find(std::begin(OPTIONS), std::end(OPTIONS), flag) == std::end(OPTIONS)) {
            std::fprintf(stderr, "torvane-server: unknown option %s\n", argv[i]);
            return std::nullopt;
        }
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
        } else if (flag == "--lobby-timeout" || flag == "--silence-timeout") {
            // A game off its match says it is there once a second: a silence shorter than two
            // would drop players who are only choosing.
            const auto seconds = wholeNumber(flag, value, flag == "--lobby-timeout" ? 10u : 2u, 86400);
            if (!seconds) return std::nullopt;
            (flag == "--lobby-timeout" ? options.lobbyTimeout : options.silenceTimeout) = static_cast<float>(*seconds);
        } else {
            const auto [least, most, target] =
                flag == "--max-rooms"                  ? std::tuple{1u, 800u, &options.maxRooms}
                : flag == "--connections-per-address" ? std::tuple{1u, 4000u, &options.connectionsPerAddress}
                                                      : std::tuple{1u, 800u, &options.roomsPerAddress};
            const auto count = wholeNumber(flag, value, least, most);
            if (!count) return std::nullopt;
            *target = *count;
        }
    }
    return options;
}

bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view{argv[i]} == "--help" || std::string_view{argv[i]} == "-h") return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    vexil::programName = "torvane-server";
    if (asksForHelp(argc, argv)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const std::optional<ServerOptions> options = parse(argc, argv);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    ContentFolder::enter(ContentFolder::executableFolder(), ArenaMeshes::files());
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        ServerServices services;
        EnetTransport transport{EnetTransport::serverOptions(LARGEST_CLIENT_PACKET, options->connectionsPerAddress)};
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
