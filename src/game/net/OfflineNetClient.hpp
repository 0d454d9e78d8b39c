#pragma once
// The network client of a game built without online play: every join fails, so the game select
// stays where it is and every match is offline.
#include "net/INetClient.hpp"

class OfflineNetClient final : public INetClient {
public:
    static OfflineNetClient& instance();

    int init(std::string_view, std::uint16_t) override { return 0; }
    JoinFailure joinFailure() const override { return JoinFailure::NoServer; }
    bool connected() const override { return false; }
    std::uint8_t hostFlag() const override { return 0; }
    std::uint8_t matchStarted() const override { return 0; }
    void requestStart() override {}
    std::uint32_t playerId() const override { return NO_PLAYER; }
    void update(vexil::EntityManager&, float) override {}
    void updateSend(vexil::EntityManager&) override {}
    void disconnect() override {}
};
