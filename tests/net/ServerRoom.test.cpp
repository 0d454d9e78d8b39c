#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/server/ArenaMeshes.hpp"
#include "net/server/ServerRoom.hpp"
#include "net/server/ServerServices.hpp"
#include "support/ScriptedInput.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;
constexpr float STEP = 1.0f / 60.0f;

DataClientToServer input(std::uint64_t id, std::uint8_t start = 0, std::uint8_t level = 0) {
    DataClientToServer message;
    message.id = id;
    message.startRequested = start;
    message.levelIndex = level;
    return message;
}

// Scripted rooms run no system: these are the room's own rules, without a match.
ServerRoom scriptedRoom(std::size_t perStep = 4, std::size_t queued = 8) {
    return ServerRoom{7, RoomSimulation::Scripted, nullptr, perStep, queued};
}

} // namespace

TEST(ServerRoom, InputsAreRefusedWhenStaleFloodingOrFromNobody) {
    ServerRoom room = scriptedRoom(4, 3);
    ASSERT_EQ(room.addPlayer(), 0u);
    EXPECT_EQ(room.queueInput(0, input(5)), ServerRoom::InputVerdict::Queued);
    EXPECT_EQ(room.queueInput(0, input(5)), ServerRoom::InputVerdict::Stale);
    EXPECT_EQ(room.queueInput(0, input(4)), ServerRoom::InputVerdict::Stale);
    EXPECT_EQ(room.queueInput(0, input(6)), ServerRoom::InputVerdict::Queued);
    EXPECT_EQ(room.queueInput(0, input(9)), ServerRoom::InputVerdict::Queued) << "gaps are fine: only the order counts";
    EXPECT_EQ(room.queueInput(0, input(10)), ServerRoom::InputVerdict::Flooding);
    EXPECT_EQ(room.queueInput(3, input(1)), ServerRoom::InputVerdict::Unknown);
    EXPECT_EQ(room.queueInput(99, input(1)), ServerRoom::InputVerdict::Unknown);
}

TEST(ServerRoom, AppliesAFewInputsPerStepInOrder) {
    ServerRoom room = scriptedRoom(2, 8);
    room.addPlayer();
    for (std::uint64_t id = 1; id <= 5; ++id) room.queueInput(0, input(id));
    const std::uint64_t expected[] = {2, 4, 5, 5};
    for (const std::uint64_t last : expected) {
        room.step(STEP);
        EXPECT_EQ(room.lastInputId(0), last);
    }
    DataServerToClient snapshot;
    room.snapshot(snapshot);
    EXPECT_EQ(snapshot.lastInputId[0], 5u);
    EXPECT_EQ(room.queuedInputs(0), 0u);
}

TEST(ServerRoom, WhenTheCreatorLeavesTheNextPlayerChoosesAndStarts) {
    ServerRoom room = scriptedRoom();
    room.addPlayer();
    room.addPlayer();
    room.addPlayer();
    room.queueInput(2, input(1, 1, 4)); // not the creator: neither arena nor start
    room.step(STEP);
    EXPECT_EQ(room.arena(), 0);
    EXPECT_FALSE(room.started());

    room.removePlayer(0);
    EXPECT_EQ(room.creator(), 1u);
    room.queueInput(1, input(1, 0, 4));
    room.step(STEP);
    EXPECT_EQ(room.arena(), 4);
    room.queueInput(1, input(2, 0, 9)); // not an arena: the choice stands
    room.step(STEP);
    EXPECT_EQ(room.arena(), 4);
    room.queueInput(1, input(3, 1, 4));
    room.step(STEP);
    EXPECT_TRUE(room.started());
    EXPECT_FALSE(room.addPlayer()) << "no one joins a match under way";

    DataServerToClient snapshot;
    room.snapshot(snapshot);
    ASSERT_EQ(snapshot.players.size(), 2u);
    EXPECT_EQ(snapshot.players[0].id, 1u);
    EXPECT_EQ(snapshot.players[1].id, 2u);
    EXPECT_EQ(snapshot.players[1].name, "Jugador 3");
    EXPECT_EQ(snapshot.matchStarted, 1);
}

// The wait for the others to reach the arena, after which the server parts with them, is the
// asking creator's own: a creator who waited 9 s and left hands its heir no used-up wait. An heir
// that had asked already (its game sends the request before it is the creator) waits from the
// hand-over; one that had not waits from its request, and while nobody asks, nobody waits.
TEST(ServerRoom, AnHeirsWaitForTheOthersBeginsWithItsOwnStartRequest) {
    for (const bool heirHadAsked : {false, true}) {
        SCOPED_TRACE(heirHadAsked ? "the heir had asked for the start" : "the heir had not asked");
        ServerRoom room = scriptedRoom(4, 1000);
        room.addPlayer(); // 0: the creator
        room.addPlayer(); // 1: on the arena
        room.addPlayer(); // 2: never reaches it
        std::uint64_t id = 1;
        room.queueInput(1, input(1, heirHadAsked ? 1 : 0, 0));
        for (int frame = 0; frame < 9 * 60; ++frame) {
            room.queueInput(0, input(id++, 1, 0));
            room.step(STEP);
        }
        EXPECT_GT(room.startHeldFor(), 8.9f);
        room.removePlayer(0);
        room.removePlayer(2);
        ASSERT_EQ(room.creator(), 1u);
        room.addPlayer(); // a newcomer, still loading its match
        room.step(STEP);
        if (!heirHadAsked) {
            EXPECT_EQ(room.startHeldFor(), 0.0f) << "nobody asks for the start";
            room.queueInput(1, input(2, 1, 0)); // the heir asks at once
            room.step(STEP);
        }
        EXPECT_LT(room.startHeldFor(), 1.0f) << "the newcomer gets its whole wait to load";
    }
}

namespace {

// A room whose match runs with the game's systems on arena 0, all five players in.
struct FullRoom {
    ServerServices services;
    ArenaMeshes arenas;
    std::unique_ptr<ServerRoom> room;
    std::uint64_t nextInput{1};

    FullRoom() {
        std::string error;
        EXPECT_TRUE(arenas.load(error)) << error;
        room = std::make_unique<ServerRoom>(1, RoomSimulation::Full, &arenas, 4, 120);
        for (int p = 0; p < 5; ++p) room->addPlayer();
        // Every player's game is on arena 0 and the creator asks for the start.
        for (std::uint32_t p = 0; p < 5; ++p) room->queueInput(p, input(nextInput, p == 0 ? 1 : 0, 0));
        ++nextInput;
        room->step(STEP);
    }
    // Every player sends `keys` for one step.
    void step(std::vector<InputKey> keys = {}) {
        for (std::uint32_t p = 0; p < 5; ++p) {
            DataClientToServer message = input(nextInput);
            message.inputs = keys;
            room->queueInput(p, std::move(message));
        }
        ++nextInput;
        room->step(STEP);
    }
    KnightCMP& knight(std::uint32_t id) {
        return room->store()->getComponent<KnightCMP>(*room->store()->getEntityById(room->knightOf(id)));
    }
};

} // namespace

TEST(ServerRoom, AFullMatchListsEveryBarrelAndFlyingLanceAndUsesAnItemOncePerPress) {
    FullRoom match;
    ASSERT_TRUE(match.room->started());

    // The item key held over several inputs is one press: held on, it throws no second lance.
    const auto lances = [&] {
        DataServerToClient snapshot;
        match.room->snapshot(snapshot);
        return snapshot.projectiles;
    };
    match.knight(0).currentItem = ItemType::LanceProjectile;
    match.step({KEY_E});
    EXPECT_EQ(lances().size(), 1u);
    EXPECT_EQ(match.knight(0).currentItem, ItemType::None) << "the item is spent";
    match.knight(0).currentItem = ItemType::LanceProjectile;
    match.step({KEY_E});
    match.step({KEY_E});
    EXPECT_EQ(lances().size(), 1u) << "still the same press";
    match.step();
    match.step({KEY_E});
    ASSERT_EQ(lances().size(), 2u) << "a new press";
    for (const ProjectileData& lance : lances()) EXPECT_EQ(lance.projectile.ownerId, match.room->knightOf(0));

    // Barrels fall every 5 to 10 seconds of match, in every room on its own timer.
    for (int frame = 0; frame < 11 * 60; ++frame) match.step();
    DataServerToClient snapshot;
    match.room->snapshot(snapshot);
    EXPECT_GE(snapshot.powerups.size(), 1u);
    for (const PowerupData& barrel : snapshot.powerups) EXPECT_NE(barrel.item.type, ItemType::None);
    for (const PlayerData& player : snapshot.players) EXPECT_EQ(player.collision.other, nullptr);
}

// The players' keys come in their inputs: a key held on the server's own machine, whatever input
// service it has, is nobody's and uses no item.
TEST(ServerRoom, AKeyHeldOnTheServersMachineUsesNoItem) {
    FullRoom match;
    ScriptedInput keyboard;
    vexil::ScopedService<IInputManager> seam{keyboard};
    keyboard.press(KEY_E);
    match.knight(0).currentItem = ItemType::LanceProjectile;
    match.step();
    keyboard.update();
    match.step();
    EXPECT_EQ(match.knight(0).currentItem, ItemType::LanceProjectile);
    match.step({KEY_E});
    EXPECT_EQ(match.knight(0).currentItem, ItemType::None) << "the player's own key uses it";
}

TEST(ServerRoom, ATargetedItemLocksTheKnightInTheCamerasLineOfSightAndActsOnIt) {
    FullRoom match;
    vexil::EntityManager& store = *match.room->store();
    // Player 0 starts on the east of the ring facing west; player 1 faces it from the west.
    match.knight(0).currentItem = ItemType::ControlLoss;
    match.step();
    const auto target = [&] {
        return store.getComponent<TargetingCMP>(*store.getEntityById(match.room->knightOf(0))).target;
    };
    ASSERT_TRUE(target().has_value());
    EXPECT_EQ(*target(), match.room->knightOf(1));

    match.step({KEY_E});
    EXPECT_EQ(match.knight(0).currentItem, ItemType::None);
    EXPECT_TRUE(store.getEntityById(match.room->knightOf(1))->hasComponent<ControlLossCMP>());
    match.step();
    EXPECT_FALSE(target().has_value()) << "no targeted item held: no lock";
}

namespace {

std::unique_ptr<ServerRoom> startedPair(std::uint64_t number, const ArenaMeshes& arenas) {
    auto room = std::make_unique<ServerRoom>(number, RoomSimulation::Full, &arenas, 4, 120);
    room->addPlayer();
    room->addPlayer();
    room->queueInput(0, input(1, 1, 0));
    room->queueInput(1, input(1, 0, 0));
    room->step(STEP);
    EXPECT_TRUE(room->started());
    return room;
}

// Player 0 of `room` rides at player 1 with its lance couched, the boxes already turned as the
// frame before would have left them.
void lanceAtTheOther(ServerRoom& room) {
    vexil::EntityManager& store = *room.store();
    Entity& attacker = *store.getEntityById(room.knightOf(0));
    Entity& victim = *store.getEntityById(room.knightOf(1));
    TransformCMP& from = store.getComponent<TransformCMP>(attacker);
    TransformCMP& to = store.getComponent<TransformCMP>(victim);
    from.x = 10.0f, from.y = 0.0f;
    to.x = 11.5f, to.y = 0.0f, to.z = from.z;
    KnightCMP& rider = store.getComponent<KnightCMP>(attacker);
    rider.heading = 0.0f;
    rider.charging = true;
    rider.speed = 20.0f;
    KnightCMP& struck = store.getComponent<KnightCMP>(victim);
    struck.hitCooldown = 0.0f;
    struck.heading = 3.14159f;
    store.getComponent<CollisionCMP>(attacker).rotation = rider.heading;
    store.getComponent<CollisionCMP>(victim).rotation = struck.heading;
}

} // namespace

// The server steps every room in turn through the same systems: the hit one room's collision
// pass found must still strike in that room's next step, after another room's match has stepped.
TEST(ServerRoom, ALanceHitStrikesThoughAnotherRoomsMatchStepsInBetween) {
    ServerServices services;
    ArenaMeshes arenas;
    std::string error;
    ASSERT_TRUE(arenas.load(error)) << error;
    auto a = startedPair(1, arenas);
    auto b = startedPair(2, arenas);
    lanceAtTheOther(*a);
    KnightCMP& struck = a->store()->getComponent<KnightCMP>(*a->store()->getEntityById(a->knightOf(1)));
    a->step(STEP); // the collision pass finds the hit
    b->step(STEP);
    a->step(STEP); // the fight deals it
    EXPECT_LT(struck.health, KnightCMP::MAX_HEALTH);
}
