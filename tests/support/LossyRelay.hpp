#pragma once
// A bad network between game clients and a server, all on 127.0.0.1: clients send their UDP
// datagrams to the relay's port, and the relay passes each on to the server (and the server's
// answers back) after a delay, dropping some, sending some twice and letting later ones overtake
// earlier ones. One thread; it stops with the relay. It sends to nothing but the loopback.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class LossyRelay {
public:
    struct Faults {
        double drop{0.2};         // share of datagrams lost
        double duplicate{0.1};    // share sent twice
        int delayMs{200};         // every datagram is held this long...
        int jitterMs{60};         // ...plus up to this much more, so that some overtake others
    };

    LossyRelay(std::uint16_t serverPort, Faults faults, unsigned seed = 1);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    std::uint16_t port() const { return port_; }
    // From now on every datagram passes at once, once, in order.
    void quiet();
    // And from now on the faults are back.
    void rough() { quiet_ = false; }
    std::size_t dropped() const { return dropped_; }
    std::size_t passed() const { return passed_; }

private:
    struct Held {
        std::chrono::steady_clock::time_point due;
        int socket;
        std::uint32_t toAddress; // network order
        std::uint16_t toPort;    // network order
        std::vector<std::uint8_t> bytes;
    };

    void run();
    void pass(int socket, std::uint32_t address, std::uint16_t port, std::vector<std::uint8_t> bytes);
    int upstreamFor(std::uint32_t address, std::uint16_t port);

    std::uint16_t serverPort_;
    Faults faults_;
    std::mt19937 random_;
    int front_{-1};
    std::uint16_t port_{0};
    std::map<std::uint64_t, int> upstream_;     // client (address, port) to the socket that speaks for it
    std::map<int, std::uint64_t> clientOf_;     // and back
    std::multimap<std::chrono::steady_clock::time_point, Held> held_;
    std::atomic<bool> quiet_{false};
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> dropped_{0};
    std::atomic<std::size_t> passed_{0};
    std::thread thread_;
};
