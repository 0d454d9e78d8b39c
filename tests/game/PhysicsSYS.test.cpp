/*
 * Tests of PhysicsSYS, run either by stepping a whole KnightWorld or by calling single PhysicsSYS
 * methods on its store and checking knight state, transforms and the sounds and counts the world
 * records. The floors and walls come from the mesh_fixtures helpers. The Encounter helper runs a
 * real CollisionSYS pass first, so the stagger tests start from the contacts that pass actually
 * reports. The last tests cover wrapAngle, non-finite inputs, Control Loss and what a knight's
 * fall ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>
#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "systems/AngleWrap.hpp"
#include "systems/AudioConfig.hpp"

namespace {

using namespace mesh_fixtures;
// PhysicsSYS is reached as a singleton, so every test uses the same object and passes its own
// world's store to each call.
const PhysicsSYS& physics() { return PhysicsSYS::instance(); }
// Direct calls below use the same step the fixture names FRAME, so expectations written with DT
// match one frame of world.step.
constexpr float DT = KnightWorld::FRAME;

// A floor from -50 to 50 on x and y at height 0. Knights added at x = 70 stand outside it, and the
// fall-out tests rely on that.
EnvironmentMeshCMP flatGround() {
    EnvironmentMeshCMP mesh;
    addFloor(mesh, -50, -50, 50, 50, 0, 10);
    return mesh;
}

// Flat ground with a wall across x = 10 (facing a knight that comes from negative x).
EnvironmentMeshCMP groundWithWall() {
    EnvironmentMeshCMP mesh = flatGround();
    // The wall runs from y = -40 to 40 at x = 10 with height arguments 0 and 8, so a knight
    // starting at the origin meets it after 10 units.
    addWall(mesh, 10, -40, 10, 40, 0, 8);
    return mesh;
}

TEST(PhysicsSYS, KnightAtRestStaysOnTheGround) {
    KnightWorld world{flatGround()};
    const auto id = world.addKnight<AITag>(0, 0, 0);
    // A leftover speed this small must be cleared to exactly zero, not left to creep the knight
    // away over 30 frames.
    world.knight(id).speed = 0.005f;
    for (int i = 0; i < 30; ++i) world.step();
    EXPECT_EQ(world.at(id).z, 0.0f);
    EXPECT_TRUE(world.knight(id).onGround);
    // Resting on the ground keeps both jumps available.
    EXPECT_EQ(world.knight(id).jumpsLeft, 2);
    EXPECT_EQ(world.knight(id).speed, 0.0f);
}

TEST(PhysicsSYS, ThrottleSettlesWhereDragBalancesItWithinTheSpeedLimit) {
    struct Case {
        float throttle, expected;
    };
    // Throttle 10 settles at 10 / 0.6 = 16.67, the point where drag of 0.6 times speed balances
    // it. Throttle 40 would balance at 66.7, so it expects the cap of 50 instead.
    for (const Case k : {Case{10.0f, 10.0f / 0.6f}, Case{40.0f, 50.0f}}) {
        KnightWorld world{flatGround()};
        const auto id = world.addKnight<AITag>(-40, 0, 0);
        world.knight(id).throttle = k.throttle;
        world.knight(id).charging = true; // keeps the speed from being rebuilt from the velocity
        float peak = 0.0f;
        for (int i = 0; i < 600; ++i) {
            physics().update(world.store(), DT);
            peak = std::max(peak, world.knight(id).speed);
            // Putting the knight back each frame keeps it in the middle of the floor for all 600
            // frames, so only its speed changes.
            world.at(id) = {-40, 0, 0};
        }
        // The reading is expected one frame of drag below the balance point, for example 16.67 *
        // (1 - 0.6 * DT) for throttle 10, within 0.2.
        EXPECT_NEAR(world.knight(id).speed, k.expected * (1 - 0.6f * DT), 0.2f) << k.throttle;
        EXPECT_LE(peak, 50.0f);
    }
}

TEST(PhysicsSYS, WallStepReversesTheVelocityIntoTheWall) {
    struct Case {
        bool charging;
        float velocity, speed, shake, intensity;
    };
    // Without a charge, a velocity of 20 into the wall comes back as -30 with speed -30, no shake
    // and intensity 2. With a charge it comes back as -40, speed drops to 20 * -1.2 = -24, and it
    // expects a shake of 0.25 and intensity 1.2.
    for (const Case k : {Case{false, -30.0f, -30.0f, 0.0f, 2.0f}, Case{true, -40.0f, -24.0f, 0.25f, 1.2f}}) {
        KnightWorld world{flatGround()};
        const auto id = world.addKnight<AITag>(0, 0, 0);
        KnightCMP& knight = world.knight(id);
        knight.charging = k.charging;
        knight.speed = 20.0f;
        EnvironmentProbeCMP probe;
        // Slot 0 of the probe is the wall ahead in +x, the direction vx points.
        probe.blocked[0] = true;
        float vx = 20.0f, vy = 0.0f;
        physics().environmentCollisionUpdate(world.store(), vx, vy, probe, knight, world.at(id));
        EXPECT_FLOAT_EQ(vx, k.velocity);
        EXPECT_EQ(vy, 0.0f);
        EXPECT_FLOAT_EQ(knight.speed, k.speed);
        EXPECT_EQ(knight.hitShakeTimer, k.shake);
        EXPECT_EQ(knight.hitIntensity, k.intensity);
        // Each rebound into a wall plays one KICK.
        EXPECT_EQ(world.sounds(AudioConfig::Events::KICK), 1);

        // Moving away from the wall leaves the velocity alone and makes no sound.
        vx = -5.0f;
        // With vx negative the knight already moves away from the blocked side, so the call leaves
        // vx alone and plays no second KICK.
        physics().environmentCollisionUpdate(world.store(), vx, vy, probe, knight, world.at(id));
        EXPECT_EQ(vx, -5.0f);
        EXPECT_EQ(world.sounds(AudioConfig::Events::KICK), 1);
    }
}

// For both charge modes, 300 frames of throttle against the wall at x = 10 must leave the farthest
// x between 6 and 10: it gets close but never goes through.
TEST(PhysicsSYS, KnightDrivenIntoAWallNeverPassesIt) {
    for (const bool charging : {false, true}) {
        KnightWorld world{groundWithWall()};
        const auto id = world.addKnight<AITag>(0, 0, 0);
        // The first step fills the knight's probes before any throttle is applied, so the wall is
        // already seen when the knight starts moving.
        world.step(); // first probes
        float closest = 0.0f;
        for (int i = 0; i < 300; ++i) {
            // Throttle and charge are set again every frame because a rebound off the wall may
            // change them.
            world.knight(id).throttle = charging ? 40.0f : 10.0f;
            world.knight(id).charging = charging;
            world.step();
            closest = std::max(closest, world.at(id).x);
        }
        EXPECT_LT(closest, 10.0f) << charging;
        EXPECT_GT(closest, 6.0f) << charging;
        EXPECT_GT(world.sounds(AudioConfig::Events::KICK), 0);
    }
}

TEST(PhysicsSYS, StrafeAlongAWallIsNotSlowedAndIntoItStops) {
    KnightWorld world{flatGround()};
    // The last argument is the heading. 0 faces +x, so strafing left means +y.
    const auto id = world.addKnight<AITag>(0, 0, 0, 0.0f);
    EnvironmentProbeCMP probe;
    probe.blocked[0] = true; // wall ahead (+x)
    world.knight(id).strafeDir = 1; // to the left: +y, along the wall
    // Over 0.5 s the strafe moves 4 along +y, a strafe speed of 8. A wall ahead takes none of it
    // away.
    physics().updateStrafeVelocity(world.knight(id), world.at(id), probe, 0.5f);
    EXPECT_NEAR(world.at(id).x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.at(id).y, 4.0f, 1e-5f);

    probe = {};
    // Slot 5 is the left side, the side strafeDir 1 moves toward.
    probe.blocked[5] = true; // wall on the left (+y)
    world.at(id) = {};
    physics().updateStrafeVelocity(world.knight(id), world.at(id), probe, 0.5f);
    EXPECT_NEAR(world.at(id).x, 0.0f, 1e-5f);
    // Blocked in the strafe direction, the knight stays where it is instead of being pushed back
    // the other way.
    EXPECT_NEAR(world.at(id).y, 0.0f, 1e-5f) << "stops at the wall without bouncing";
}

TEST(PhysicsSYS, JumpAndDoubleJumpLandBackOnTheGround) {
    KnightWorld world{flatGround()};
    const auto id = world.addKnight<AITag>(0, 0, 0);
    world.step();
    KnightCMP& knight = world.knight(id);
    knight.velocityZ = 6.0f; // what a jump gives
    knight.onGround = false;
    knight.jumpsLeft = 1;
    float peak = 0.0f;
    int frames = 0, secondJumpFrame = -1;
    while (frames < 600) {
        world.step();
        ++frames;
        peak = std::max(peak, world.at(id).z);
        // The first frame with a falling velocity is the top of the first jump. The second jump is
        // given there, so the two rises add up.
        if (secondJumpFrame < 0 && world.knight(id).velocityZ < 0.0f) { // the double jump, at the top
            world.knight(id).velocityZ = 6.0f;
            world.knight(id).jumpsLeft = 0;
            secondJumpFrame = frames;
        }
        if (world.knight(id).onGround) break;
    }
    // Two jumps of 6 under 9.8: each rises about 6^2 / (2 * 9.8) = 1.84.
    EXPECT_NEAR(peak, 2 * 36.0f / (2 * 9.8f), 0.15f);
    // The first rise takes 6 / 9.8 = 0.61 s. The second launch of 6 from about 1.84 reaches the
    // ground after (v + sqrt(v^2 + 2gh)) / g = (6 + 8.49) / 9.8 = 1.48 s, so the total is about
    // 2.09 s.
    EXPECT_NEAR(frames * DT, 6.0f / 9.8f + (6.0f + std::sqrt(36.0f + 2 * 9.8f * 1.84f)) / 9.8f, 0.05f);
    EXPECT_EQ(world.at(id).z, 0.0f);
    EXPECT_EQ(world.knight(id).velocityZ, 0.0f);
    // Landing snaps the knight to exactly 0, stops its fall and restores both jumps.
    EXPECT_EQ(world.knight(id).jumpsLeft, 2);
}

TEST(PhysicsSYS, KnightFollowsARampAndIsLiftedOntoLowSteps) {
    // A ramp rising 2 over a run of 6 from x = 0, then a platform at 2.
    EnvironmentMeshCMP mesh;
    addFloor(mesh, -20, -5, 0, 5, 0);
    // The ramp quad rises from 0 at x = 0 to 2 at x = 6, a slope of 1/3.
    addQuad(mesh, {0, -5, 0}, {6, -5, 2}, {6, 5, 2}, {0, 5, 0});
    addFloor(mesh, 6, -5, 20, 5, 2);
    KnightWorld world{std::move(mesh)};
    const auto id = world.addKnight<AITag>(-5, 0, 0);
    // The loop ends either after 240 frames or once the knight is well onto the platform.
    for (int i = 0; i < 240 && world.at(id).x < 12.0f; ++i) {
        world.knight(id).throttle = 6.0f;
        world.step();
        const float x = world.at(id).x;
        // The expected surface height, for example x = 3 on the ramp gives 1.
        const float surface = x <= 0 ? 0.0f : x >= 6 ? 2.0f : x / 3.0f;
        // Up the slope the knight is snapped to the surface (within one frame's climb).
        EXPECT_NEAR(world.at(id).z, surface, 0.3f) << "x " << x;
        // Near the top of the ramp, where it meets the platform, the knight may briefly leave the
        // ground.
        EXPECT_TRUE(world.knight(id).onGround || x > 5.5f) << "x " << x;
    }
    EXPECT_GE(world.at(id).x, 12.0f);
    EXPECT_EQ(world.at(id).z, 2.0f);

    struct Step {
        float height;
        float expected;
    };
    // A 1.5 step is close enough to the feet to be climbed at once, so the knight ends exactly at
    // 1.5. A 2.5 step is too high and leaves the feet at 0.
    for (const Step s : {Step{1.5f, 1.5f}, Step{2.5f, 0.0f}}) {
        EnvironmentMeshCMP steps;
        addFloor(steps, -10, -5, 0, 5, 0);
        addFloor(steps, 0, -5, 10, 5, s.height);
        KnightWorld w{std::move(steps)};
        const auto k = w.addKnight<AITag>(0.5f, 0, 0); // on the step's footprint, feet at 0
        w.step();
        EXPECT_EQ(w.at(k).z, s.expected) << s.height;
    }
}

TEST(PhysicsSYS, FallingOutCostsHealthAndDropsBackOrKills) {
    struct Case {
        bool player;
        std::uint8_t health, left;
    };
    // A computer knight at 50 loses 30 and comes back with 20. At 30 it drops to 0 and is removed.
    // A player at 30 drops to 0 but stays, and a player at 31 keeps 1.
    for (const Case k : {Case{false, 50, 20}, Case{false, 30, 0}, Case{true, 30, 0}, Case{true, 31, 1}}) {
        SCOPED_TRACE(testing::Message() << "player " << k.player << " health " << int{k.health});
        KnightWorld world{flatGround()};
        const auto other = world.addKnight<AITag>(0, 0, 0);
        // x = 70 is past the floor's edge at 50, so the knight starts falling at once.
        const auto id = k.player ? world.addKnight<PlayerTag>(70, 0, 0) : world.addKnight<AITag>(70, 0, 0);
        world.knight(id).health = k.health;
        world.knight(id).throttle = 5.0f;
        world.knight(id).charging = true;
        int frames = 0;
        // Stepping stops when the fall is settled: the knight is removed or its health changes.
        // 400 frames is only a bound.
        while (world.has(id) && world.knight(id).health == k.health && frames < 400) {
            world.step();
            ++frames;
        }
        // Only computer knights reaching 0 are removed. A player's entity remains even when it is
        // counted out.
        const bool removed = !k.player && k.left == 0;
        ASSERT_EQ(world.has(id), !removed);
        EXPECT_EQ(world.store().getSingletonComponent<MatchTallyCMP>().fallsOffArena, 1u);
        if (removed) {
            EXPECT_EQ(world.sounds("event:/test/death"), 1);
            // One knight is announced as left, the standing knight `other`.
            EXPECT_EQ(world.announcedCount(AudioConfig::Events::PLAYER_COUNT), 1.0f);
            continue;
        }
        const KnightCMP& knight = world.knight(id);
        EXPECT_EQ(knight.health, k.left);
        EXPECT_EQ(world.at(id).x, 0.0f);
        EXPECT_EQ(world.at(id).y, 0.0f);
        // Survivors are put back over the origin above 14 with all motion and the charge cleared,
        // so they drop in again from rest.
        EXPECT_GT(world.at(id).z, 14.0f);
        EXPECT_EQ(knight.speed, 0.0f);
        EXPECT_EQ(knight.throttle, 0.0f);
        EXPECT_FALSE(knight.charging);
        if (k.left == 0) {
            EXPECT_EQ(world.sounds("event:/test/death"), 1);
            EXPECT_EQ(world.announcedCount(AudioConfig::Events::PLAYER_COUNT), 1.0f) << "the fallen player counts out";
        } else {
            // A fall the player survives announces no count, so the test expects -1 rather than a
            // number.
            EXPECT_EQ(world.announcedCount(AudioConfig::Events::PLAYER_COUNT), -1.0f);
        }
        (void)other;
    }
}

// Knights that fall out in the same frame come back apart, and land apart, not stacked on the
// respawn point bumping each other; one coming back alone comes back at the respawn point.
TEST(PhysicsSYS, KnightsFallingOutTogetherComeBackApart) {
    for (const int together : {1, 2, 3, 8}) {
        SCOPED_TRACE(together);
        KnightWorld world{flatGround()};
        const auto standing = world.addKnight<AITag>(20, 0, 0); // keeps the match going
        std::vector<std::uint64_t> fallers;
        for (int i = 0; i < together; ++i) {
            // The fallers stand 3 apart, just above -20 and moving down at 5, so one step carries
            // all of them past the fall-out in the same frame.
            fallers.push_back(world.addKnight<AITag>(70.0f + 3.0f * static_cast<float>(i), 0, -19.99f));
            world.knight(fallers.back()).velocityZ = -5.0f;
        }
        world.step();
        for (std::size_t i = 0; i < fallers.size(); ++i) {
            // 70 is one fall of 30 taken from the starting 100.
            ASSERT_EQ(world.knight(fallers[i]).health, 70) << "fell out once";
            EXPECT_GT(world.at(fallers[i]).z, 14.0f);
            // Each respawn lies within 7 of the centre and at least RESPAWN_SPACING from every
            // earlier faller.
            EXPECT_LT(std::hypot(world.at(fallers[i]).x, world.at(fallers[i]).y), 7.0f) << "over the open centre";
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GE(std::hypot(world.at(fallers[i]).x - world.at(fallers[j]).x,
                                     world.at(fallers[i]).y - world.at(fallers[j]).y),
                          PhysicsSYS::RESPAWN_SPACING)
                    << i << " and " << j;
        }
        // With no one to keep apart from, a lone faller comes back exactly at the origin.
        if (together == 1) {
            EXPECT_EQ(world.at(fallers[0]).x, 0.0f);
            EXPECT_EQ(world.at(fallers[0]).y, 0.0f);
        }
        // Three seconds at 60 frames per second is enough for all of them to land. Landed knights
        // must still be at least 1 apart.
        for (int frame = 0; frame < 3 * 60; ++frame) world.step();
        for (std::size_t i = 0; i < fallers.size(); ++i) {
            EXPECT_TRUE(world.knight(fallers[i]).onGround);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GE(std::hypot(world.at(fallers[i]).x - world.at(fallers[j]).x,
                                     world.at(fallers[i]).y - world.at(fallers[j]).y),
                          1.0f)
                    << "landed apart: " << i << " and " << j;
        }
        (void)standing;
    }
}

// Two knights found touching by a real collision pass: the attacker, at speed 30, either couched
// with its lance reaching the victim's body, or bumping into it.
// Who holds a knock-back boost in an encounter.
enum class Boost { Nobody, Attacker, Victim, BystandingPlayer };

struct Encounter {
    KnightWorld world{flatGround()};
    std::uint64_t victim;
    std::uint64_t attacker;

    // With the victim at the origin, a lancing attacker starts 2 away so that its lance reaches
    // the body. A bumping one starts 0.9 away so that the bodies touch.
    explicit Encounter(bool lance, Boost boost = Boost::Nobody) {
        victim = world.addKnight<AITag>(0, 0, 0);
        attacker = world.addKnight<AITag>(lance ? -2.0f : -0.9f, 0.0f, 0.0f);
        if (boost == Boost::Attacker) world.knight(attacker).knockbackBoost = true;
        if (boost == Boost::Victim) world.knight(victim).knockbackBoost = true;
        // The bystander player stands at (30, 30), far from the contact, so only its boost flag
        // differs.
        if (boost == Boost::BystandingPlayer) world.knight(world.addKnight<PlayerTag>(30, 30, 0)).knockbackBoost = true;
        world.knight(attacker).speed = 30.0f;
        world.knight(attacker).charging = lance;
        // Box 1 is switched on only for charging knights before the collision pass. A bumping
        // attacker therefore has no active box 1, and only a character hit can be found.
        world.store().foreach<vexil::TypeList<KnightCMP, CollisionCMP>>(
            [](const vexil::EntityManager::EntityNew&, KnightCMP& k, CollisionCMP& c) { c.boxes[1].active = k.charging; });
        CollisionSYS::instance().update(world.store());
    }
    // The knock-back direction the victim should get: away from the contact point.
    vexil::vec2D<float> away() {
        const CollisionCMP& c = world.collision(victim);
        const auto& p = c.lanceHit ? c.lanceHitPoint : c.characterHitPoint;
        const float dx = -p.x, dy = -p.y, l = std::hypot(dx, dy);
        return {dx / l, dy / l};
    }
};

TEST(PhysicsSYS, BumpsAndLanceHitsStaggerAndPushAwayFromTheContact) {
    struct Case {
        const char* name;
        bool lance;
        Boost boost;
        float stagger, lift, push, freeze;
    };
    // Every hit staggers for 0.4. A lance lifts 15 where a bump lifts 7.5, and only lances freeze
    // both knights for 0.25. The push is 30 except for a lance whose attacker holds the boost,
    // which pushes 90.
    const Case cases[] = {
        {"bump", false, Boost::Nobody, 0.4f, 7.5f, 30.0f, 0.0f},
        {"lance", true, Boost::Nobody, 0.4f, 15.0f, 30.0f, 0.25f},
        {"lance of a computer knight holding the knock-back boost", true, Boost::Attacker, 0.4f, 15.0f, 90.0f, 0.25f},
        {"bump of a knight holding it: only lances are boosted", false, Boost::Attacker, 0.4f, 7.5f, 30.0f, 0.0f},
        {"lance on a victim holding the boost", true, Boost::Victim, 0.4f, 15.0f, 30.0f, 0.25f},
        {"lance between two others while the player holds it", true, Boost::BystandingPlayer, 0.4f, 15.0f, 30.0f, 0.25f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Encounter e{k.lance, k.boost};
        ASSERT_EQ(e.world.collision(e.victim).lanceHit, k.lance);
        ASSERT_EQ(e.world.collision(e.victim).characterHit, !k.lance);
        const auto dir = e.away();
        physics().updateCollisions(e.world.store(), DT);
        const KnightCMP& victim = e.world.knight(e.victim);
        EXPECT_TRUE(victim.staggered);
        EXPECT_FLOAT_EQ(victim.staggerTimer, k.stagger);
        EXPECT_FLOAT_EQ(victim.velocityZ, k.lift);
        EXPECT_NEAR(victim.velocity.x, dir.x * k.push, 1e-3f);
        EXPECT_NEAR(victim.velocity.y, dir.y * k.push, 1e-3f);
        EXPECT_EQ(victim.freezeTimer, k.freeze);
        EXPECT_EQ(e.world.knight(e.attacker).freezeTimer, k.freeze) << "hit-stop on the attacker too";
        // While staggered, box 0 is off, so no second hit lands during the stagger.
        EXPECT_FALSE(e.world.collision(e.victim).boxes[0].active) << "a staggered knight cannot be struck";
    }
}

TEST(PhysicsSYS, StaggerEndsWithTheKnightStoppedAndStrikableAgain) {
    Encounter e{false};
    physics().updateCollisions(e.world.store(), DT);
    KnightCMP& victim = e.world.knight(e.victim);
    // These are set nonzero so that the end of the stagger can be seen to clear them.
    victim.speed = 12.0f;
    victim.angularVelocity = 1.0f;
    float elapsed = DT;
    // Steps of 0.1 s, bounded by one second in case the stagger never ends.
    while (victim.staggered && elapsed < 1.0f) {
        physics().updateCollisions(e.world.store(), 0.1f);
        elapsed += 0.1f;
    }
    // The stagger of 0.4 ends within one coarse step of 0.1 after 0.4 + DT.
    EXPECT_NEAR(elapsed, 0.4f + DT, 0.11f);
    EXPECT_FALSE(victim.staggered);
    EXPECT_EQ(victim.speed, 0.0f);
    EXPECT_EQ(victim.angularVelocity, 0.0f);
    EXPECT_TRUE(e.world.collision(e.victim).boxes[0].active);
}

// The other knight of a collision result can be gone (removed by a fall-out or the death pass)
// or unknown (results received from the server): it counts as a knight standing still.
TEST(PhysicsSYS, HitWhoseOtherKnightIsGoneOrUnknownCountsAsAnAttackerAtRest) {
    for (const bool fromNetwork : {false, true}) {
        SCOPED_TRACE(fromNetwork ? "received from the network" : "attacker removed");
        Encounter e{true};
        // A third knight whose values would take the removed attacker's place in the pool.
        const auto bystander = e.world.addKnight<AITag>(20, 20, 0);
        e.world.knight(bystander).speed = 40.0f;
        if (fromNetwork)
            e.world.collision(e.victim).other = nullptr;
        else
            e.world.store().removeEntityById(e.attacker);
        const auto dir = e.away();
        physics().updateCollisions(e.world.store(), DT);
        const KnightCMP& victim = e.world.knight(e.victim);
        EXPECT_TRUE(victim.staggered);
        EXPECT_FLOAT_EQ(victim.staggerTimer, 0.4f);
        // An absent attacker gives the minimum force of 5, so the push is 5 along the away
        // direction and the lift is 2.5.
        EXPECT_FLOAT_EQ(victim.velocityZ, 2.5f) << "force 5, the minimum";
        EXPECT_NEAR(victim.velocity.x, dir.x * 5.0f, 1e-4f);
        EXPECT_EQ(victim.freezeTimer, 0.25f);
        // Only the victim is frozen. With the attacker removed, no other knight may be frozen in
        // its place.
        EXPECT_EQ(e.world.knight(bystander).freezeTimer, 0.0f) << "nobody else is frozen in its place";
        if (fromNetwork) {
            EXPECT_EQ(e.world.knight(e.attacker).freezeTimer, 0.0f);
        }

        bool playerDied = false;
        e.world.knight(e.victim).dead = false;
        // FightSYS then works from the same collision results and must find no attacker to deal
        // damage.
        FightSYS::instance().update(e.world.store(), playerDied, DT);
        EXPECT_EQ(e.world.knight(e.victim).health, 100) << "no attacker, no damage";
    }
}

TEST(PhysicsSYS, ContactOnTheKnightsOwnPositionPushesNoWay) {
    KnightWorld world{flatGround()};
    const auto id = world.addKnight<AITag>(3, 4, 0);
    CollisionCMP& c = world.collision(id);
    c.characterHit = true;
    c.characterHitPoint = {3, 4, 0};
    // The contact point equals the knight's own position, so there is no direction to push in: the
    // horizontal velocity must stay 0, not NaN. The lift is still applied.
    physics().applyCollisionStagger(world.knight(id), c, world.at(id), nullptr, 0.25f, 1.0f);
    EXPECT_EQ(world.knight(id).velocity.x, 0.0f);
    EXPECT_EQ(world.knight(id).velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(world.knight(id).velocityZ, 1.25f);
}

TEST(PhysicsSYS, NonFiniteInputsNeverReachPositionOrHeading) {
    struct Case {
        const char* name;
        float throttle, steer, heading, speed;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Each case feeds one non-finite or huge value into throttle, steer, heading or speed. After 5
    // frames the position and heading must still be finite.
    const Case cases[] = {
        {"throttle NaN", nan, 0, 0, 0},        {"throttle infinite", inf, 0, 0, 0},
        {"steer infinite", 0, inf, 0, 5},     {"steer NaN", 0, nan, 0, 5},
        {"heading infinite", 10, 0, inf, 5},  {"heading huge", 10, 1, 1e30f, 5},
        {"speed NaN", 0, 0, 0, nan},
    };
    for (const Case& k : cases) {
        KnightWorld world{flatGround()};
        const auto id = world.addKnight<AITag>(1, 2, 0);
        KnightCMP& knight = world.knight(id);
        knight.throttle = k.throttle;
        knight.steer = k.steer;
        knight.heading = k.heading;
        knight.speed = k.speed;
        for (int i = 0; i < 5; ++i) world.step();
        const TransformCMP& t = world.at(id);
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z)) << k.name;
        EXPECT_TRUE(std::isfinite(world.knight(id).heading)) << k.name;
    }
}

TEST(PhysicsSYS, AngleWrapIsBoundedForEveryValue) {
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    struct Case {
        float in, out;
    };
    // Results lie in [0, turn], and an input of exactly turn stays turn rather than wrapping to 0.
    // Negative inputs come up from below, for example -0.5 gives turn - 0.5.
    for (const Case k : {Case{1.0f, 1.0f}, Case{turn + 0.5f, 0.5f}, Case{-0.5f, turn - 0.5f}, Case{turn, turn},
                         Case{0.0f, 0.0f}, Case{3 * turn + 1.0f, 1.0f}})
        EXPECT_NEAR(wrapAngle(k.in), k.out, 1e-4f) << k.in;
    // Huge magnitudes, where float spacing exceeds a full turn, must still give a result in range.
    for (const float wild : {1e30f, -1e30f, 3.4e38f, 1e7f}) {
        const float w = wrapAngle(wild);
        EXPECT_TRUE(w >= 0.0f && w <= turn) << wild;
    }
    // The second argument is the value returned for non-finite input.
    EXPECT_EQ(wrapAngle(std::numeric_limits<float>::infinity(), 0.25f), 0.25f);
    EXPECT_EQ(wrapAngle(std::numeric_limits<float>::quiet_NaN(), 0.25f), 0.25f);
}

// Player control turns the player's knight by its heading and leaves it alone with the lance
// couched; the computer opponents steer their charges through the physics.
TEST(PhysicsSYS, ACouchedLanceLocksTheTurningOfThePlayerAndOfAControlLostKnightButNotOfAComputerKnight) {
    struct Case {
        const char* name;
        bool computer;
        bool controlLost;
        bool turns;
    };
    // Only a computer knight with control turns while couched. A player, or a computer knight
    // under Control Loss, keeps its heading exactly.
    for (const Case& c : {Case{"computer knight", true, false, true}, Case{"player", false, false, false},
                          Case{"computer knight without control", true, true, false}}) {
        SCOPED_TRACE(c.name);
        KnightWorld world{flatGround()};
        const auto id = c.computer ? world.addKnight<AITag>(0, 0, 0, 1.0f) : world.addKnight<PlayerTag>(0, 0, 0, 1.0f);
        if (c.controlLost)
            world.store().addComponent<ControlLossCMP>(*world.store().getEntityById(id), ControlLossCMP{5.0f, 5.0f, false});
        for (int i = 0; i < 30; ++i) {
            // Charge, steer and throttle are set again before every frame so that nothing but the
            // lock can hold the heading.
            KnightCMP& knight = world.knight(id);
            knight.charging = true;
            knight.steer = 3.0f;
            knight.throttle = 20.0f;
            world.step();
        }
        EXPECT_TRUE(world.knight(id).charging);
        if (c.turns) {
            EXPECT_GT(world.knight(id).heading, 1.1f);
        } else {
            EXPECT_EQ(world.knight(id).heading, 1.0f);
        }
    }
}

TEST(PhysicsSYS, ControlLossChargesStraightAheadUntilItRunsOut) {
    KnightWorld world{flatGround()};
    const auto id = world.addKnight<AITag>(0, 0, 0, 1.0f);
    // A Control Loss of 0.1 s, which runs out within the next few frames.
    world.store().addComponent<ControlLossCMP>(*world.store().getEntityById(id), ControlLossCMP{0.1f, 0.1f, false});
    world.knight(id).steer = 3.0f;
    world.knight(id).strafeDir = 1;
    world.step();
    EXPECT_TRUE(world.knight(id).charging);
    // Control Loss forces a charge at throttle 8 with the lance couched and ignores steer 3, so
    // the heading stays 1.0.
    EXPECT_EQ(world.knight(id).throttle, 8.0f);
    EXPECT_EQ(world.knight(id).heading, 1.0f);
    EXPECT_EQ(world.knight(id).chargeState, KnightCMP::ChargeModeState::Couched);
    for (int i = 0; i < 6; ++i) world.step();
    // Once the time runs out, the component is removed and the lance goes back up.
    EXPECT_FALSE(world.store().getEntityById(id)->hasComponent<ControlLossCMP>());
    EXPECT_FALSE(world.knight(id).charging);
    EXPECT_EQ(world.knight(id).chargeState, KnightCMP::ChargeModeState::Raised);
}

} // namespace

namespace {

// A knight that falls: what it was doing ends with it. Control Loss given just before does not
// stay on the body for the rest of the match (its lance down, its effects), and a lance couched
// as it fell strikes nobody its body flies into.
TEST(PhysicsSYS, AFallenKnightsControlLossEndsAndItsCouchedLanceStrikesNobody) {
    {
        SCOPED_TRACE("Control Loss");
        KnightWorld world{flatGround()};
        // A player under a long Control Loss is charging after one step, then dies.
        const auto id = world.addKnight<PlayerTag>(0, 0, 0, 1.0f);
        world.store().addComponent<ControlLossCMP>(*world.store().getEntityById(id), ControlLossCMP{5.0f, 5.0f, false});
        world.step();
        ASSERT_TRUE(world.knight(id).charging);
        world.knight(id).health = 0;
        world.knight(id).dead = true;
        // The step after death removes Control Loss and ends the charge, so neither lasts for the
        // rest of the match.
        world.step();
        EXPECT_FALSE(world.store().getEntityById(id)->hasComponent<ControlLossCMP>());
        EXPECT_FALSE(world.knight(id).charging);
    }
    {
        SCOPED_TRACE("a couched lance");
        KnightWorld world{flatGround()};
        // The dead knight's couched lance points at the rider's spot from 2 away, the same
        // distance as a lance contact in Encounter.
        const auto fallen = world.addKnight<PlayerTag>(-2.0f, 0, 0);
        const auto rider = world.addKnight<AITag>(30.0f, 30.0f, 0);
        world.knight(fallen).charging = true;
        world.knight(fallen).speed = 20.0f;
        // One live step couches the lance, and then the knight dies.
        world.step(); // couched while it lives
        world.knight(fallen).health = 0;
        world.knight(fallen).dead = true;
        for (int i = 0; i < 2; ++i) world.step();
        for (int i = 0; i < 3; ++i) {
            // For three frames both knights are put back into lance reach. The rider must still
            // have full health, so the fallen knight's lance struck nothing.
            world.at(fallen) = {-2.0f, 0.0f, 0.0f};
            world.at(rider) = {0.0f, 0.0f, 0.0f};
            world.step();
        }
        EXPECT_EQ(world.knight(rider).health, KnightCMP::MAX_HEALTH);
    }
}

} // namespace
