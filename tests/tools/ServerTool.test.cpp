#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/JoinRefusal.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "support/TestNetClient.hpp"
#include "TestPaths.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// torvane-server as a child process, its standard output and error gathered as it writes them.
class ServerProcess {
public:
    // `extra`: more options after the port and the snapshot interval.
    explicit ServerProcess(std::uint16_t port, std::vector<std::string> extra = {}) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeEnds[1], 1);
            ::dup2(pipeEnds[1], 2);
            ::close(pipeEnds[0]);
            std::vector<std::string> words{TORVANE_SERVER_TOOL, "--port", std::to_string(port), "--snapshot-interval", "0.05"};
            words.insert(words.end(), extra.begin(), extra.end());
            std::vector<char*> arguments;
            for (std::string& word : words) arguments.push_back(word.data());
            arguments.push_back(nullptr);
            ::execv(TORVANE_SERVER_TOOL, arguments.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        output_ = pipeEnds[0];
        ::fcntl(output_, F_SETFL, O_NONBLOCK);
    }
    ~ServerProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }

    const std::string& read() {
        char buffer[512];
        for (ssize_t n; (n = ::read(output_, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<std::size_t>(n));
        return text_;
    }
    bool said(const std::string& words) { return read().find(words) != std::string::npos; }

    // Sends `signal` and waits (two seconds at most) for the process to end; its exit status, or -1.
    int stop(int signal) {
        ::kill(pid_, signal);
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        int status = 0;
        while (Clock::now() < deadline) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                read();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    bool started() const { return pid_ > 0; }

private:
    pid_t pid_{-1};
    int output_{-1};
    bool reaped_{false};
    std::string text_;
};

// A port nothing listens on right now.
std::uint16_t freePort() {
    EnetTransport probe;
    probe.host("127.0.0.1", 0, 1, 1);
    return probe.port();
}

// A server reads the arenas before it listens: slow under a sanitizer on a busy machine.
constexpr std::chrono::milliseconds STARTING{10000};

bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace

TEST(ServerTool, LogsJoinsStartsAndLeavesAndStopsCleanlyOnEitherSignal) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::uint16_t port = freePort();
        ServerProcess server{port};
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(until([&] { return server.said("listening on 0.0.0.0 port " + std::to_string(port)); }, STARTING))
            << server.read();

        TestNetClient creator;
        creator.connect(port);
        ASSERT_TRUE(until([&] { creator.service(); return creator.connected; }));
        creator.join(9);
        ASSERT_TRUE(until([&] { creator.service(); return creator.answer.has_value(); }));
        creator.input({}, 1);
        ASSERT_TRUE(until([&] {
            creator.service();
            return !creator.snapshots.empty() && creator.snapshots.back().matchStarted;
        }));
        {
            TestNetClient joiner;
            joiner.connect(port);
            ASSERT_TRUE(until([&] { joiner.service(); return joiner.connected; }));
            joiner.join(10);
            ASSERT_TRUE(until([&] { joiner.service(); return joiner.answer.has_value(); }));
            joiner.transport.disconnect(joiner.server, 0);
            ASSERT_TRUE(until([&] { joiner.service(); return server.said("leave: room 10 player 0 left"); }));
        }
        EXPECT_TRUE(server.said("join: room 9 player 0 (creator)"));
        EXPECT_TRUE(server.said("room 9 started: arena 0, 1 players"));

        // The server stops while a client is still connected, and says goodbye to it.
        std::thread listening([&] { until([&] { creator.service(); return creator.disconnected; }); });
        EXPECT_EQ(server.stop(signal), 0) << server.read();
        listening.join();
        EXPECT_TRUE(creator.disconnected);
        EXPECT_TRUE(server.said("stopped"));
    }
}

// A flood of connections from one machine that never join does not lock out a player from
// another: with the defaults, the fifth not joined yet from one address is refused on arrival,
// and told why.
TEST(ServerTool, OneMachinesIdleConnectionsDoNotLockOutAnother) {
    const std::uint16_t port = freePort();
    ServerProcess server{port};
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(until([&] { return server.said("listening on 0.0.0.0 port " + std::to_string(port)); }, STARTING))
        << server.read();

    std::deque<TestNetClient> flood(12);
    for (TestNetClient& idle : flood) idle.connect(port);
    ASSERT_TRUE(until([&] {
        for (TestNetClient& idle : flood) idle.service();
        return server.said("connections from 127.0.0.1 refused: 4 not joined yet from it");
    })) << server.read();
    ASSERT_TRUE(until([&] {
        for (TestNetClient& idle : flood) idle.service();
        return std::any_of(flood.begin(), flood.end(), [](const TestNetClient& idle) {
            return idle.disconnected && idle.disconnectReason == static_cast<std::uint32_t>(JoinRefusal::AddressLimit);
        });
    }));

    TestNetClient player{"127.0.0.2"};
    player.connect(port);
    ASSERT_TRUE(until([&] {
        for (TestNetClient& idle : flood) idle.service();
        player.service();
        return player.connected;
    }));
    player.join(5);
    ASSERT_TRUE(until([&] {
        for (TestNetClient& idle : flood) idle.service();
        player.service();
        return player.answer.has_value();
    })) << server.read();
    EXPECT_EQ(player.answer->hostFlag, 1);
    // The answer can reach the player before the server's log line reaches the test.
    EXPECT_TRUE(until([&] { return server.said("join: room 5 player 0 (creator)"); })) << server.read();
}

// --silence-timeout: a player that sends nothing is dropped after it, and one that only repeats
// its room number now and then (a game whose creator is choosing the arena) is heard and kept.
TEST(ServerTool, TheSilenceTimeoutDropsAQuietPlayerAndKeepsOneThatRepeatsItsRoom) {
    const std::uint16_t port = freePort();
    ServerProcess server{port, {"--silence-timeout", "2"}};
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(until([&] { return server.said("listening on 0.0.0.0 port " + std::to_string(port)); }, STARTING))
        << server.read();
    TestNetClient quiet, choosing;
    quiet.connect(port);
    choosing.connect(port);
    const auto serviceBoth = [&] {
        quiet.service();
        choosing.service();
    };
    ASSERT_TRUE(until([&] { serviceBoth(); return quiet.connected && choosing.connected; }));
    quiet.join(21);
    choosing.join(22);
    ASSERT_TRUE(until([&] { serviceBoth(); return quiet.answer && choosing.answer; })) << server.read();

    auto lastRepeat = Clock::now();
    ASSERT_TRUE(until([&] {
        serviceBoth();
        if (Clock::now() - lastRepeat >= std::chrono::milliseconds(500)) {
            choosing.join(22);
            lastRepeat = Clock::now();
        }
        return quiet.disconnected;
    }, std::chrono::seconds(6))) << server.read();
    EXPECT_TRUE(server.said("silent for too long")) << server.read();
    EXPECT_TRUE(server.said("leave: room 21 player 0 was disconnected")) << server.read();
    EXPECT_FALSE(choosing.disconnected);
    EXPECT_FALSE(server.said("room 22 player 0 was disconnected")) << server.read();
    EXPECT_FALSE(server.said("join: room 22 player 1")) << "a repeated room number is no second join";
}

namespace {

struct Outcome {
    int status;
    std::string text;
};

// Runs torvane-server (or `tool`) to its end from the working directory; `streams` is the shell's
// redirection of what is gathered ("2>&1": both streams).
Outcome runTool(const std::string& arguments, const std::string& streams = "2>&1",
                const char* tool = TORVANE_SERVER_TOOL) {
    const std::string command = "'" + std::string{tool} + "' " + arguments + " " + streams;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

} // namespace

TEST(ServerTool, RefusesBadOptionsWithTheirReason) {
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"--port 0", "--port 0: not a port from 1 to 65535"},
        {"--snapshot-interval fast", "--snapshot-interval fast: not a number of seconds"},
        {"--max-rooms -3", "--max-rooms -3: not a number from 1 to 800"},
        {"--connections-per-address many", "--connections-per-address many: not a number from 1 to 4000"},
        {"--rooms-per-address 0", "--rooms-per-address 0: not a number from 1 to 800"},
        {"--lobby-timeout 5", "--lobby-timeout 5: not a number from 10 to 86400"},
        {"--silence-timeout 1", "--silence-timeout 1: not a number from 2 to 86400"},
        {"--colour blue", "unknown option --colour"},
        {"--port 7000 --colour", "unknown option --colour"},
        {"--port", "--port needs a value"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.arguments);
        const Outcome outcome = runTool(bad.arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.text.find(bad.reason), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find("usage: torvane-server"), std::string::npos);
    }
}

TEST(ServerTool, HelpPrintsTheUsageAndSucceeds) {
    for (const char* asking : {"--help", "-h", "--port 7000 --help"}) {
        SCOPED_TRACE(asking);
        const Outcome outcome = runTool(asking, "2>/dev/null");
        EXPECT_EQ(outcome.status, 0);
        for (const char* words : {"usage: torvane-server", "--port", "--max-rooms", "--connections-per-address",
                                  "--rooms-per-address", "--lobby-timeout", "--silence-timeout"})
            EXPECT_NE(outcome.text.find(words), std::string::npos) << words << " in:\n" << outcome.text;
    }
    // The soak beside it answers the same way, before it starts anything.
    for (const char* asking : {"--help", "-h", "--seconds 5 --help"}) {
        SCOPED_TRACE(asking);
        const Outcome outcome = runTool(asking, "2>/dev/null", TORVANE_SOAK_TOOL);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_NE(outcome.text.find("usage: torvane-soak"), std::string::npos) << outcome.text;
    }
}

// Started from a folder without the game's content, it serves from its own folder like the game:
// assets/ and shaders/ folders without the arenas' files are not the game's content.
TEST(ServerTool, StartedFromElsewhereItFindsTheContentBesideItself) {
    for (const bool emptyFolders : {false, true}) {
        SCOPED_TRACE(emptyFolders ? "empty assets/ and shaders/" : "nothing");
        const TemporaryWorkingDirectory elsewhere;
        if (emptyFolders) {
            std::filesystem::create_directories(elsewhere.path() / "assets" / "collisions");
            std::filesystem::create_directories(elsewhere.path() / "shaders");
        }
        const std::uint16_t port = freePort();
        ServerProcess server{port};
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(until([&] { return server.said("listening on 0.0.0.0 port " + std::to_string(port)); }, STARTING))
            << server.read();
        EXPECT_EQ(server.stop(SIGTERM), 0) << server.read();
    }
}
