/*
 * Works out the game server's host and port: the loopback host on the default port, or the
 * environment setting parsed as host or host:port.
 */
#include "net/ServerAddress.hpp"

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "net/INetClient.hpp"

ServerAddress ServerAddress::local() { return {std::string{LOOPBACK_HOST}, INetClient::DEFAULT_PORT}; }

std::optional<ServerAddress> ServerAddress::parse(std::string_view setting) {
    const std::size_t colon = setting.find(':');
    // With no colon, or with a second one (an IPv6 address), the whole setting is the host on the
    // default port; an empty setting yields nothing.
    if (colon == std::string_view::npos || setting.find(':', colon + 1) != std::string_view::npos)
        return setting.empty() ? std::nullopt : std::optional{ServerAddress{std::string{setting}, INetClient::DEFAULT_PORT}};

    const std::string_view host = setting.substr(0, colon);
    const std::string_view portText = setting.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars must consume every port character: "srv:80x" stops at 'x' and is refused, and so
    // are "srv:0", "srv:70000" and ":80".
    if (host.empty() || error != std::errc{} || end != portText.data() + portText.size() || port == 0 || port > 65535)
        return std::nullopt;
    return ServerAddress{std::string{host}, static_cast<std::uint16_t>(port)};
}

ServerAddress ServerAddress::remote() {
    const char* setting = std::getenv(std::string{ENVIRONMENT_VARIABLE}.c_str());
    if (setting == nullptr || *setting == '\0')
        return local();
    if (std::optional<ServerAddress> address = parse(setting))
        return *address;
    // Said once per join attempt, which only a player's confirm starts.
    std::cerr << "TORVANE_SERVER \"" << setting << "\" no es una direccion valida (servidor o servidor:puerto); "
              << "se usa " << LOOPBACK_HOST << "\n";
    return local();
}
