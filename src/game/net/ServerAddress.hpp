#pragma once
// Where the game server is. The local server runs on this machine; the remote one is a
// deployment setting, read from the TORVANE_SERVER environment variable ("host" or
// "host:port"), and is this machine too when the variable is unset or empty.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ServerAddress {
    static constexpr std::string_view LOOPBACK_HOST = "127.0.0.1";
    static constexpr std::string_view ENVIRONMENT_VARIABLE = "TORVANE_SERVER";

    std::string host;
    std::uint16_t port;

    static ServerAddress local();
    // The remote server: TORVANE_SERVER when set, else the loopback host; the default port
    // unless the setting names one.
    static ServerAddress remote();
    // "host" or "host:port"; a port that is not a number from 1 to 65535 makes the whole setting
    // unusable (nullopt) rather than silently joining some other port. An address with more than
    // one colon (IPv6) is a host without a port.
    static std::optional<ServerAddress> parse(std::string_view setting);
};
