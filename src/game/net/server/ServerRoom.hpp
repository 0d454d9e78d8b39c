#pragma once
// One room of the game server: up to five players with ids 0 to 4, the lobby, and once its
// creator asks, the match, run authoritatively. The room knows nothing of the network: the
// server hands it each player's inputs in arrival order and asks it for snapshots.
//
// Inputs are applied in id order, at most ServerOptions::maxInputsPerStep per player and step;
// each applied input is one frame of that player's control (keys and camera yaw), and
// lastInputId says which was applied last. In the lobby inputs are acknowledged without effect:
// nobody rides before the start.
//
// One arena per room. The creator's first input fixes it (its levelIndex; anything past the five
// arenas is arena 0, as the game plays it): the creator sends inputs only from the match it built
// on the arena it confirmed. Joiners learn it from their join answer, or when they joined before
// it was fixed, from the answer the server sends again (arenaChosen()). Every player's inputs
// name the arena its game has built, so the start waits until all of them name the room's one;
// playersOffTheArena() and startHeldFor() let the server part with a player that never does.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "components/Components.hpp"
#include "net/DataClientToServer.hpp"
#include "net/DataServerToClient.hpp"
#include "net/server/RoomSimulation.hpp"
#include "systems/PlayerControlSYS.hpp"

struct ArenaMeshes;

class ServerRoom {
public:
    static constexpr std::uint32_t MAX_PLAYERS = 5;

    enum class InputVerdict : std::uint8_t {
        Queued,   // waits for its step
        Stale,    // its id is not above the last one received (a copy, or overtaken): dropped
        Flooding, // the player already has the most inputs allowed waiting: dropped
        Unknown,  // no such player
    };

    // Entity records a room's store reserves: five knights and what their match throws about.
    static constexpr std::size_t STORE_RECORDS = 256;

    // `meshes` (Full simulation only; not owned) must outlive the room. `store`: an empty entity
    // store for the match (Full only), or null for the room to build its own.
    ServerRoom(std::uint64_t number, RoomSimulation simulation, const ArenaMeshes* meshes,
               std::size_t maxInputsPerStep, std::size_t maxQueuedInputs,
               std::unique_ptr<vexil::EntityManager> store = nullptr);
    ~ServerRoom();
    ServerRoom(const ServerRoom&) = delete;
    ServerRoom& operator=(const ServerRoom&) = delete;

    // A new player's id, the lowest free one; nothing when the room is full or its match started.
    // The first player ever is the room's creator.
    std::optional<std::uint32_t> addPlayer();
    // The player leaves; its knight goes with it. If it was the creator, the player with the
    // lowest id left takes over the start and the arena choice.
    void removePlayer(std::uint32_t id);
    InputVerdict queueInput(std::uint32_t id, DataClientToServer&& input);
    // Called with each input as it is applied (player id, input).
    void onInputApplied(std::function<void(std::uint32_t, const DataClientToServer&)> observer) {
        inputApplied_ = std::move(observer);
    }

    // One step of `dt` seconds: applies inputs, starts the match when the creator has asked and
    // every player is on the room's arena, and while the match runs, one frame of the game's systems.
    void step(float dt);
    // The room's state as the clients get it. `out` is overwritten (its storage reused).
    void snapshot(DataServerToClient& out) const;

    std::uint64_t number() const { return number_; }
    std::uint8_t arena() const { return arena_; }
    // The creator has fixed the arena; before that arena() is only the one a joiner starts on.
    bool arenaChosen() const { return arenaChosen_; }
    // Players whose last input names another arena than the room's (or who have sent none yet).
    std::vector<std::uint32_t> playersOffTheArena() const;
    // Seconds the creator's start request has been waiting for every player to be on the arena.
    float startHeldFor() const { return startHeldFor_; }
    bool started() const { return started_; }
    std::size_t playerCount() const;
    bool hasPlayer(std::uint32_t id) const { return id < MAX_PLAYERS && players_[id].has_value(); }
    std::optional<std::uint32_t> creator() const { return creator_; }
    // The last applied input of a player (0: none yet).
    std::uint64_t lastInputId(std::uint32_t id) const;
    std::size_t queuedInputs(std::uint32_t id) const;
    // The match's entities (Full simulation; null for a scripted room), and a player's knight in it.
    vexil::EntityManager* store() { return store_.get(); }
    // Hands the store over as the room closes; the room must not be stepped or asked for a
    // snapshot afterwards.
    std::unique_ptr<vexil::EntityManager> releaseStore() { return std::move(store_); }
    std::uint64_t knightOf(std::uint32_t id) const { return hasPlayer(id) ? players_[id]->knight : 0; }

private:
    struct Player {
        std::string name{};                      // as the player's inputs give it, cleaned; "Jugador N" until then
        std::deque<DataClientToServer> queued{}; // received, not applied yet, in id order
        std::uint64_t lastReceived{0};           // id of the last input received
        std::uint64_t lastApplied{0};            // id of the last input applied
        bool itemKeyWasDown{false};              // E held in the last applied input
        bool wantsStart{false};                  // asked for the start in its last applied input
        std::optional<std::uint8_t> arenaInUse{}; // the arena its last applied input names
        float yawDelta{0.0f};                    // camera yaw offset of the last applied input
        std::uint64_t knight{0};                 // entity id of its knight (Full)
        PlayerData record{};                     // its knight as the snapshots tell it (Scripted)
    };

    void startMatch();
    void placeKnight(std::uint32_t id);
    void applyInputs(float dt);
    void simulate(float dt);
    void aimTargets();
    void deathPass();
    void dropSoundsAndEffects();
    void fillPlayer(std::uint32_t id, PlayerData& out) const;

    std::uint64_t number_;
    RoomSimulation simulation_;
    const ArenaMeshes* meshes_;
    std::size_t maxInputsPerStep_;
    std::size_t maxQueuedInputs_;

    std::array<std::optional<Player>, MAX_PLAYERS> players_{};
    std::optional<std::uint32_t> creator_{};
    std::uint8_t arena_{0};
    bool arenaChosen_{false};
    float startHeldFor_{0.0f};
    bool started_{false};

    std::unique_ptr<vexil::EntityManager> store_; // the match's entities (Full)
    PlayerControlSYS control_{};                  // the room's own key edges per knight
    float spawnTimer_{0.0f};                      // the barrel spawner's timer, kept per room
    float spawnInterval_{10.0f};
    std::vector<std::uint64_t> usedItems_{};      // knights whose item key went down this step
    std::function<void(std::uint32_t, const DataClientToServer&)> inputApplied_{};
};
