#pragma once
// A network client for the front-end tests: every join answers with the scripted result and is
// recorded with its address and the room and name it asks for (the player's identity then); a successful join leaves it connected until disconnect(). A join
// begun with startJoin stays under way for `pendingFrames` calls of continueJoin first, and a
// failed one gives `failure` as its reason.
//
//   ScriptedJoinClient client;
//   vexil::ScopedService<INetClient> seam{client};
//   client.joinResult = 1; // the next join creates the room
#include <string>
#include <vector>

#include "net/INetClient.hpp"
#include "net/PlayerIdentity.hpp"

class ScriptedJoinClient final : public INetClient {
public:
    struct Join {
        std::string host;
        std::uint16_t port;
        bool wasConnected; // a connection was still open when this join began
        std::uint64_t room;
        std::string name;
    };

    int joinResult{0};
    int pendingFrames{0};
    JoinFailure failure{JoinFailure::NoServer};
    std::vector<Join> joins;
    int disconnects{0};
    int keepAlives{0};

    int init(std::string_view host, std::uint16_t port) override {
        joins.push_back({std::string{host}, port, connected_, g_PartyID, g_PlayerName});
        connected_ = joinResult == 1 || joinResult == 2;
        hostFlag_ = joinResult == 1 ? 1 : 0;
        return joinResult;
    }
    void startJoin(std::string_view host, std::uint16_t port) override {
        joins.push_back({std::string{host}, port, connected_, g_PartyID, g_PlayerName});
        connected_ = false;
        framesLeft_ = pendingFrames;
    }
    int continueJoin() override {
        if (framesLeft_-- > 0) return JOIN_PENDING;
        connected_ = joinResult == 1 || joinResult == 2;
        hostFlag_ = joinResult == 1 ? 1 : 0;
        return joinResult;
    }
    JoinFailure joinFailure() const override { return connected_ ? JoinFailure::None : failure; }
    bool connected() const override { return connected_; }
    std::uint8_t hostFlag() const override { return hostFlag_; }
    std::uint8_t matchStarted() const override { return 0; }
    void requestStart() override {}
    std::uint32_t playerId() const override { return connected_ ? 0 : NO_PLAYER; }
    void update(vexil::EntityManager&, float) override {}
    void keepAlive() override { ++keepAlives; }
    void updateSend(vexil::EntityManager&) override {}
    void disconnect() override {
        ++disconnects;
        connected_ = false;
    }
    JoinFailure lostBecause() const override { return lost_; }
    // The server ends the connection (as the real client notices it): `why` as lostBecause() says it.
    void loseConnection(JoinFailure why) {
        connected_ = false;
        lost_ = why;
    }

private:
    int framesLeft_{0};
    bool connected_{false};
    JoinFailure lost_{JoinFailure::None};
    std::uint8_t hostFlag_{0};
};
