/*
 * Runs the relay on one thread: each loop polls the front socket and every client's upstream
 * socket, hands each datagram it reads to pass, which drops it, duplicates it or schedules it in
 * held_, and then sends whatever has come due. Once the thread runs, only it uses the maps and
 * held_; the other calls reach only the atomics and port_.
 */
#include "support/LossyRelay.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr std::uint32_t LOOPBACK = 0x7F000001; // 127.0.0.1

// Binds a UDP socket to a loopback port the system picks (port 0) and reports that port through
// `port` in host order. If the bind fails, the socket is closed before the throw.
int boundSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw std::runtime_error("relay: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("relay: cannot bind on the loopback");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Packs a network-order address above bit 16 and a port into the low 16 bits: 0x7F000001 with port
// bytes 0x1F90 gives 0x7F0000011F90, which run splits back with >> 16 and & 0xFFFF.
std::uint64_t key(std::uint32_t address, std::uint16_t port) { return (std::uint64_t{address} << 16) | port; }

} // namespace

LossyRelay::LossyRelay(std::uint16_t serverPort, Faults faults, unsigned seed)
    : serverPort_{serverPort}, faults_{faults}, random_{seed} {
    front_ = boundSocket(port_);
    thread_ = std::thread([this] { run(); });
}

LossyRelay::~LossyRelay() {
    stop_ = true;
    // Joined before any close, since the thread polls and sends on these sockets until it sees
    // stop_.
    if (thread_.joinable()) thread_.join();
    for (const auto& [client, fd] : upstream_) ::close(fd);
    ::close(front_);
}

void LossyRelay::quiet() { quiet_ = true; }

// One upstream socket per client, made on its first datagram, so the server sees each client at
// its own port and its answers map back through clientOf_.
int LossyRelay::upstreamFor(std::uint32_t address, std::uint16_t port) {
    const auto found = upstream_.find(key(address, port));
    if (found != upstream_.end()) return found->second;
    std::uint16_t ignored = 0;
    const int fd = boundSocket(ignored);
    upstream_[key(address, port)] = fd;
    clientOf_[fd] = key(address, port);
    return fd;
}

void LossyRelay::pass(int socket, std::uint32_t address, std::uint16_t port, std::vector<std::uint8_t> bytes) {
    const auto now = std::chrono::steady_clock::now();
    // Held as due now, so it leaves at this loop's sweep; the multimap keeps equal times in
    // insertion order, and no random draw is spent.
    if (quiet_) {
        held_.emplace(now, Held{now, socket, address, port, std::move(bytes)});
        return;
    }
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    if (chance(random_) < faults_.drop) {
        ++dropped_;
        return;
    }
    const int copies = chance(random_) < faults_.duplicate ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
        // Each copy draws its own jitter, 0 to jitterMs inclusive: with delay 200 and jitter 60 a
        // datagram is due 200 to 260 ms on, so one drawing 55 is overtaken by one sent 10 ms later
        // that draws 0.
        const int jitter = std::uniform_int_distribution<int>{0, faults_.jitterMs}(random_);
        const auto due = now + std::chrono::milliseconds(faults_.delayMs + jitter);
        held_.emplace(due, Held{due, socket, address, port, bytes});
    }
}

void LossyRelay::run() {
    std::vector<std::uint8_t> buffer(65536);
    while (!stop_) {
        std::vector<pollfd> watched{{front_, POLLIN, 0}};
        // Rebuilt every loop so the sockets upstreamFor has just made are watched; the 1 ms poll
        // bounds how late stop_ and due datagrams are noticed.
        for (const auto& [fd, client] : clientOf_) watched.push_back({fd, POLLIN, 0});
        ::poll(watched.data(), watched.size(), 1);
        for (const pollfd& entry : watched) {
            if ((entry.revents & POLLIN) == 0) continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got = ::recvfrom(entry.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0) continue;
            std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + got);
            if (entry.fd == front_) {
                // From a client: on to the server through the client's own upstream socket.
                const int up = upstreamFor(from.sin_addr.s_addr, from.sin_port);
                pass(up, htonl(LOOPBACK), htons(serverPort_), std::move(bytes));
            } else {
                // From the server: back to the client this socket speaks for, from the front port.
                const std::uint64_t client = clientOf_.at(entry.fd);
                pass(front_, static_cast<std::uint32_t>(client >> 16), static_cast<std::uint16_t>(client & 0xFFFF),
                     std::move(bytes));
            }
        }
        const auto now = std::chrono::steady_clock::now();
        // held_ is sorted by due time, so the sweep stops at the first datagram not yet due;
        // passed_ counts duplicates too.
        while (!held_.empty() && held_.begin()->first <= now) {
            const Held& due = held_.begin()->second;
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = due.toAddress;
            to.sin_port = due.toPort;
            ::sendto(due.socket, due.bytes.data(), due.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            ++passed_;
            held_.erase(held_.begin());
        }
    }
}
