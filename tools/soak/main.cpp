// torvane-soak: online play under load. Starts the real game server (torvane-server, from the run
// directory) and two rooms of headless players on it: five in the first, all through a relay that
// loses, delays, reorders and duplicates datagrams, and three in the second, straight to the
// server. Every player is the game's own network client with its own match store; its knight is
// steered by the computer opponents' AI, whose throttle, steering and lance are sent as the keys a
// player would hold. Once the time is up the server is killed, and every client must notice that
// its server is gone.
//
//   torvane-soak [--seconds N] [--port P] [--sample-seconds S] [--drop-percent D] [--delay-ms M]
//
// The relay loses D per cent of the datagrams each way (default 5), holds each for M ms (default
// 100) plus up to a third more, and sends one in twenty twice, from the joins on. The players use
// the game's own join deadline and silence limits: any lost connection fails the soak.
//
// Prints the server's resident memory every S seconds and a summary. Exit status 1 when a client
// lost its server while it ran, saw a player of the other room or a player count that is not its
// room's, when the server ended by itself, when its memory kept growing after the warm-up, or
// when a client did not notice the server's end within NOTICE_LIMIT seconds.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Check.hpp"
#include "components/Components.hpp"
#include "components/EntityFactory.hpp"
#include "content/GameContent.hpp"
#include "match/HeadlessMatch.hpp"
#include "match/HeadlessServices.hpp"
#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/enet/EnetTransport.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/GameScene.hpp"
#include "support/LossyRelay.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/InterpolationSYS.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FRAME = 1.0f / 60.0f;
constexpr double NOTICE_LIMIT = 8.0; // seconds for every client to notice the server's end
constexpr int JOIN_ATTEMPTS = 3;
constexpr std::uint64_t ROOMS[2] = {4101, 4102};
constexpr int ARENAS[2] = {4, 2};
constexpr int ROOM_SIZES[2] = {5, 3};

struct Options {
    int seconds{600};
    int port{0};
    int sampleSeconds{10};
    int dropPercent{5};
    int delayMs{100};
};

std::optional<int> wholeNumber(std::string_view text, int low, int high) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const bool zeroAllowed = flag == "--drop-percent" || flag == "--delay-ms";
        const auto value = wholeNumber(argv[i + 1], flag == "--port" ? 1024 : (zeroAllowed ? 0 : 1),
                                       flag == "--port" ? 65535 : (flag == "--drop-percent" ? 90 : 86400));
        if (!value) return std::nullopt;
        if (flag == "--seconds") options.seconds = *value;
        else if (flag == "--port") options.port = *value;
        else if (flag == "--sample-seconds") options.sampleSeconds = *value;
        else if (flag == "--drop-percent") options.dropPercent = *value;
        else if (flag == "--delay-ms") options.delayMs = *value;
        else return std::nullopt;
    }
    if (argc % 2 == 0) return std::nullopt;
    return options;
}

long residentKb(pid_t pid) {
    std::ifstream status{"/proc/" + std::to_string(pid) + "/status"};
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The client's transport, watched: when a player loses its server, what arrived before says why.
struct Arrivals {
    Clock::time_point last{Clock::now()};
    std::size_t packets{0};
    std::size_t largest{0};
};

class WatchedTransport final : public INetTransport {
public:
    explicit WatchedTransport(Arrivals& arrivals) : arrivals_{arrivals} {}
    bool host(const std::string& address, std::uint16_t port, std::size_t maxPeers, std::size_t channels) override {
        return inner_.host(address, port, maxPeers, channels);
    }
    NetPeerId connect(const std::string& hostName, std::uint16_t port, std::size_t channels,
                      std::uint32_t connectData) override {
        return inner_.connect(hostName, port, channels, connectData);
    }
    bool queue(NetPeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, NetDelivery delivery) override {
        return inner_.queue(peer, channel, bytes, delivery);
    }
    void flush() override { inner_.flush(); }
    bool poll(NetEvent& event, std::uint32_t timeoutMs) override {
        const bool got = inner_.poll(event, timeoutMs);
        if (got && event.type == NetEventType::Receive) {
            arrivals_.last = Clock::now();
            ++arrivals_.packets;
            arrivals_.largest = std::max(arrivals_.largest, event.data.size());
        }
        return got;
    }
    void disconnect(NetPeerId peer, std::uint32_t reason) override { inner_.disconnect(peer, reason); }
    void drop(NetPeerId peer) override { inner_.drop(peer); }
    std::uint32_t millisecondsSinceHeard(NetPeerId peer) const override { return inner_.millisecondsSinceHeard(peer); }
    std::uint16_t port() const override { return inner_.port(); }

private:
    Arrivals& arrivals_;
    EnetTransport inner_;
};

NetSYS::Options clientOptions(Arrivals& arrivals) {
    NetSYS::Options options;
    options.transport = [&arrivals] { return std::make_unique<WatchedTransport>(arrivals); };
    options.disconnectTimeoutMs = 500;
    return options; // the game's own join deadline and silence limits
}

// One headless player: the network client, its match store and an AI-steered knight.
struct Bot {
    int room;
    Arrivals arrivals{};
    NetSYS client{clientOptions(arrivals)};
    std::unique_ptr<vexil::EntityManager> store{std::make_unique<vexil::EntityManager>(1000)};
    std::uint64_t own{0};
    std::size_t mostRemote{0};
    std::size_t framesSeeingOthers{0};

    explicit Bot(int roomIndex) : room{roomIndex} {
        vexil::EntityManager& em = *store;
        auto& arena = em.createEntity();
        em.addComponent<TransformCMP>(arena);
        EnvironmentSYS::instance().loadEnvironmentOBJ(HeadlessMatch::collisionPath(ARENAS[roomIndex]),
                                                      em.addComponent<EnvironmentMeshCMP>(arena));
        auto& knight = EntityFactory<PlayerTag>::create(em, TransformCMP{}, KnightCMP{});
        CollisionSYS::instance().initEntity(em.getComponent<CollisionCMP>(knight));
        AI_SYS::instance().initEntity(em.addComponent<AI_CMP>(knight));
        own = knight.id;
        em.getSingletonComponent<PlayerSharedCMP>().playerEntity = own;
    }

    void frame() {
        vexil::EntityManager& em = *store;
        client.update(em, FRAME);
        InterpolationSYS::instance().update(em, FRAME);
        std::vector<InputKey> keys;
        vexil::EntityManager::EntityNew* knight = em.getEntityById(own);
        if (knight != nullptr && client.matchStarted() != 0) {
            AI_SYS::instance().updateKnight(em, *knight, FRAME);
            const KnightCMP& rider = em.getComponent<KnightCMP>(*knight);
            if (rider.throttle > 0.1f) keys.push_back(KEY_W);
            if (rider.throttle < -0.1f) keys.push_back(KEY_S);
            if (rider.steer > 0.2f) keys.push_back(KEY_A);
            if (rider.steer < -0.2f) keys.push_back(KEY_D);
            if (rider.charging) keys.push_back(MOUSE_LEFT);
            if (std::rand() % 240 == 0) keys.push_back(KEY_SPACE);
            if (std::rand() % 300 == 0) keys.push_back(KEY_E);
        }
        em.getSingletonComponent<NetSharedCMP>().keys = std::move(keys);
        GameScene::selectedLevelIndex = ARENAS[room];
        client.updateSend(em);
        mostRemote = std::max(mostRemote, client.remoteEntities().size());
        if (!client.remoteEntities().empty()) ++framesSeeingOthers;
    }
};

pid_t startServer(int port) {
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // a soak that dies leaves no server behind
        const std::string portText = std::to_string(port);
        // Started directly: the server flushes each log line itself, and a preloading wrapper such
        // as stdbuf would stop a sanitizer build of it from starting. Every player here comes from
        // the loopback address, so the per-address limits are raised to let them stand for many machines.
        execl("./torvane-server", "./torvane-server", "--port", portText.c_str(), "--snapshot-interval", "0.05",
              "--connections-per-address", "64", "--rooms-per-address", "16", static_cast<char*>(nullptr));
        std::perror("torvane-soak: cannot start ./torvane-server");
        _exit(127);
    }
    return pid;
}

bool serverRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Whether a UDP socket is bound to `port` on this machine: the server listens once it has read
// its arenas, which takes a while on a busy machine.
bool udpPortBound(int port) {
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X ", port);
    std::ifstream table{"/proc/net/udp"};
    std::string line;
    while (std::getline(table, line))
        if (line.find(wanted) != std::string::npos && line.find(wanted) < 30) return true;
    return false;
}

constexpr const char* USAGE =
    "usage: torvane-soak [--seconds N] [--port P] [--sample-seconds S] [--drop-percent D] [--delay-ms M]\n";

bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view{argv[i]} == "--help" || std::string_view{argv[i]} == "-h") return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    vexil::programName = "torvane-soak";
    if (asksForHelp(argc, argv)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    vexil::EngineContent::install(GameContent::forEngine());
    const int port = options->port != 0 ? options->port : 20000 + static_cast<int>(getpid() % 20000);
    const pid_t server = startServer(port);
    if (server < 0) return 1;
    for (int tries = 0; tries < 600 && serverRunning(server) && !udpPortBound(port); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!serverRunning(server) || !udpPortBound(port)) {
        std::fputs("torvane-soak: the server did not start\n", stderr);
        return 1;
    }

    bool failed = false;
    auto failure = [&failed](const std::string& what) {
        std::fprintf(stdout, "FAIL: %s\n", what.c_str());
        failed = true;
    };
    {
        HeadlessServices services;
        std::srand(7);
        g_config = AIConfigData{};
        g_config.setTuningFromLevel(AIConfigData::steerableLevel(2.0f));
        isConfigLoaded = true;
        LossyRelay::Faults faults;
        faults.drop = options->dropPercent / 100.0;
        faults.duplicate = 0.05;
        faults.delayMs = options->delayMs;
        faults.jitterMs = options->delayMs / 3;
        LossyRelay relay{static_cast<std::uint16_t>(port), faults, 11};
        std::printf("relay: %d%% lost each way, %d ms held plus up to %d ms\n", options->dropPercent, faults.delayMs,
                    faults.jitterMs);

        std::vector<std::unique_ptr<Bot>> bots;
        // The joins cross the relay like the match: each is followed frame by frame while the
        // players already in keep playing, and a failed one is tried again as a player would.
        int retries = 0;
        for (int room = 0; room < 2 && !failed; ++room) {
            for (int seat = 0; seat < ROOM_SIZES[room]; ++seat) {
                auto bot = std::make_unique<Bot>(room);
                g_PartyID = ROOMS[room];
                g_PlayerName = "Bot" + std::to_string(room + 1) + std::to_string(seat + 1);
                int result = 0;
                for (int attempt = 0; attempt < JOIN_ATTEMPTS && result == 0; ++attempt) {
                    retries += attempt > 0 ? 1 : 0;
                    GameScene::selectedLevelIndex = ARENAS[room];
                    bot->client.startJoin("127.0.0.1", room == 0 ? relay.port() : static_cast<std::uint16_t>(port));
                    while ((result = bot->client.continueJoin()) == INetClient::JOIN_PENDING) {
                        for (auto& joined : bots) joined->frame();
                        std::this_thread::sleep_for(std::chrono::milliseconds(16));
                    }
                }
                if (result == 0) {
                    failure("player " + std::to_string(seat + 1) + " of room " + std::to_string(ROOMS[room]) +
                            " could not join in " + std::to_string(JOIN_ATTEMPTS) + " attempts");
                    break;
                }
                bots.push_back(std::move(bot));
            }
        }
        std::printf("joins: %zu players joined, %d joins tried again\n", bots.size(), retries);
        for (auto& bot : bots)
            if (bot->client.hostFlag() != 0) bot->client.requestStart();

        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(options->seconds);
        // The rooms build their arenas' meshes once their matches start, a few seconds in.
        const int warmUp = std::max({options->sampleSeconds, options->seconds / 5, 10});
        long firstKb = residentKb(server), warmKb = -1, highestKb = firstKb, lastKb = firstKb;
        auto nextSample = start;
        std::uint64_t frames = 0;
        std::printf("server pid %d on port %d; %zu players joined; memory every %d s (s, kB):\n",
                    static_cast<int>(server), port, bots.size(), options->sampleSeconds);
        auto nextFrame = Clock::now();
        while (!failed && Clock::now() < end) {
            for (auto& bot : bots) {
                bot->frame();
                if (!bot->client.connected()) {
                    failure("a player of room " + std::to_string(ROOMS[bot->room]) + " lost its server after " +
                            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()) +
                            " s (" + std::to_string(bot->arrivals.packets) + " packets received, the largest " +
                            std::to_string(bot->arrivals.largest) + " bytes, the last " +
                            std::to_string(std::chrono::duration<double>(Clock::now() - bot->arrivals.last).count()) +
                            " s ago; " + std::to_string(bot->client.refusedPackets()) + " packets refused" +
                            (bot->client.refusedPackets() > 0 ? ", the last: " + bot->client.lastRefusal().describe() : "") +
                            ")");
                    break;
                }
                if (bot->client.remoteEntities().size() > static_cast<std::size_t>(ROOM_SIZES[bot->room] - 1))
                    failure("a player of room " + std::to_string(ROOMS[bot->room]) + " sees " +
                            std::to_string(bot->client.remoteEntities().size()) + " other players");
            }
            ++frames;
            if (!serverRunning(server)) {
                failure("the server ended by itself");
                break;
            }
            if (Clock::now() >= nextSample) {
                const long seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
                lastKb = residentKb(server);
                highestKb = std::max(highestKb, lastKb);
                if (seconds <= warmUp) warmKb = lastKb;
                std::printf("  %ld, %ld\n", seconds, lastKb);
                std::fflush(stdout);
                nextSample += std::chrono::seconds(options->sampleSeconds);
            }
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
            if (Clock::now() > nextFrame + std::chrono::milliseconds(200)) nextFrame = Clock::now();
        }
        if (failed) {
            std::printf("each player's last packet, seconds ago:");
            for (auto& bot : bots)
                std::printf(" %d:%.1f", static_cast<int>(ROOMS[bot->room]),
                            std::chrono::duration<double>(Clock::now() - bot->arrivals.last).count());
            std::printf("\n");
        }
        lastKb = residentKb(server);
        std::printf("server memory (kB): start %ld, after warm-up (%d s) %ld, highest %ld, end %ld; %llu frames; "
                    "relay dropped %zu and passed %zu datagrams\n",
                    firstKb, warmUp, warmKb, highestKb, lastKb, static_cast<unsigned long long>(frames),
                    relay.dropped(), relay.passed());
        for (auto& bot : bots)
            if (bot->mostRemote != static_cast<std::size_t>(ROOM_SIZES[bot->room] - 1))
                failure("a player of room " + std::to_string(ROOMS[bot->room]) + " saw at most " +
                        std::to_string(bot->mostRemote) + " other players, not " +
                        std::to_string(ROOM_SIZES[bot->room] - 1));
        // Late allocations (pools grown once, the second arena's mesh) are allowed a margin.
        // A short run has no warm-up to speak of: its figures are only reported.
        if (!failed && options->seconds >= 120 && warmKb > 0 && lastKb > warmKb + warmKb / 10 + 4096)
            failure("the server's memory grew from " + std::to_string(warmKb) + " kB after the warm-up to " +
                    std::to_string(lastKb) + " kB");

        // The server dies without a word: every client must notice by itself.
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        const auto killed = Clock::now();
        std::vector<double> noticed(bots.size(), -1.0);
        while (Clock::now() - killed < std::chrono::duration<double>(NOTICE_LIMIT + 2.0)) {
            bool all = true;
            for (std::size_t i = 0; i < bots.size(); ++i) {
                if (noticed[i] >= 0.0) continue;
                bots[i]->frame();
                if (bots[i]->client.connectionLost())
                    noticed[i] = std::chrono::duration<double>(Clock::now() - killed).count();
                else
                    all = false;
            }
            if (all) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        double latest = 0.0;
        for (double seconds : noticed) {
            if (seconds < 0.0) {
                failure("a player never noticed that the server was gone");
                seconds = NOTICE_LIMIT + 2.0;
            }
            latest = std::max(latest, seconds);
        }
        std::printf("server killed: every player noticed within %.2f s\n", latest);
        if (latest > NOTICE_LIMIT) failure("a player took longer than the limit to notice the server's end");
        for (auto& bot : bots) bot->client.disconnect();
    }
    if (serverRunning(server)) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    std::puts(failed ? "online soak failed" : "online soak passed");
    return failed ? 1 : 0;
}
