#include <gtest/gtest.h>

#include "net/server/ServerRoom.hpp"

namespace {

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
