/*
 * Checks what using an item does and when a use is refused. One table covers every item kind,
 * giving each its effect, its sound and its particles; further tests cover speed-boost clamping,
 * dashing up to a wall and the item key's press handling. The refusals covered are the roulette,
 * knights that are out, inconsistent locks, server-side target ids, a second effect on the same
 * knight and full component pools. Most tests build a fresh ItemWorld, give a knight an item, lock
 * it onto a target if needed and call forceUseItem. keyFrame instead drives handleItemUse from the
 * world's input. SetUp resets the shared singleton's targeting flag, its models and its key state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "support/ItemWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSYS.hpp"
#include "systems/ParticleSYS.hpp"

namespace {

struct ItemUseTest : ::testing::Test {
    ItemWorld world;
    ItemSYS& items = ItemSYS::instance();

    void SetUp() override {
        items.serverTargets = false;
        // Lance and scarecrow are built with null models here; the checks below read the entities'
        // components only.
        items.lanceModel = nullptr;
        items.scarecrowModel = nullptr;
        items.handleItemUse(world.store());
    }
    void use(std::uint64_t id) {
        items.forceUseItem(world.store(), world.entity(id), world.at(id), world.knight(id));
    }
    // Input is updated after the item pass, so a key pressed before one keyFrame reads as held in
    // the next.
    void keyFrame() {
        items.handleItemUse(world.store());
        world.input.update();
    }
};

// One row per item: what its use does to the user or the world, the sound it makes at the user,
// and the particle effect that shows it: spawned by the use itself (the beams) or by the particle
// ticks that follow from the flags and entities the use left (three ticks run every kind of pass).
TEST_F(ItemUseTest, EachItemHasItsEffectSoundAndParticles) {
    struct Row {
        ItemType item;
        // A reference to the AudioConfig event string the row expects.
        const std::string& sound;
        std::optional<ParticleType> effect;
        std::function<void(ItemWorld&, std::uint64_t user, std::uint64_t target)> check;
    };
    const Row rows[] = {
        {ItemType::SpeedBoost, AudioConfig::Events::OBJ_VELOCIDAD, ParticleType::BoostSpeedPulse,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             EXPECT_TRUE(w.knight(u).speedBoost);
             EXPECT_FLOAT_EQ(w.knight(u).speedBoostTimer, 10.0f);
             EXPECT_FLOAT_EQ(w.knight(u).speed, -40.0f) << "riding backwards multiplies the negative speed";
         }},
        {ItemType::HealthRegen, AudioConfig::Events::OBJ_CURACION, ParticleType::HealthRegenAura,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             EXPECT_TRUE(w.knight(u).regen);
             EXPECT_FLOAT_EQ(w.knight(u).regenTimer, 5.0f);
             EXPECT_FLOAT_EQ(w.knight(u).regenTick, 0.0f);
         }},
        {ItemType::LanceProjectile, AudioConfig::Events::OBJ_LANZA, ParticleType::LanceTrail,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             // The lance starts 2 ahead of the user along its heading, at height 1.5. It flies at
             // 40 for 50 damage and carries one Lance box of sizeX 2.5, turned by the heading.
             ASSERT_EQ(w.tagged<ProjectileTag>(), 1);
             w.store().foreach<vexil::TypeList<TransformCMP, ProjectileCMP, CollisionCMP>>(
                 [&](auto&, TransformCMP& t, ProjectileCMP& p, CollisionCMP& c) {
                     EXPECT_NEAR(t.x, 10.0f + 2.0f * std::cos(0.5f), 1e-5f);
                     EXPECT_NEAR(t.y, 20.0f + 2.0f * std::sin(0.5f), 1e-5f);
                     EXPECT_FLOAT_EQ(t.z, 1.5f);
                     EXPECT_FLOAT_EQ(p.speed, 40.0f);
                     EXPECT_FLOAT_EQ(p.angle, 0.5f);
                     EXPECT_EQ(p.damage, 50);
                     EXPECT_EQ(p.ownerId, u);
                     ASSERT_EQ(c.boxCount, 1u);
                     EXPECT_EQ(c.boxes[0].layer, CollisionLayer::Lance);
                     EXPECT_FLOAT_EQ(c.boxes[0].sizeX, 2.5f);
                     EXPECT_FLOAT_EQ(c.rotation, 0.5f);
                 });
         }},
        {ItemType::Shield, AudioConfig::Events::OBJ_ESCUDO, ParticleType::ShieldAura,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             EXPECT_TRUE(w.knight(u).shieldUp);
             EXPECT_FLOAT_EQ(w.knight(u).shieldTimer, 10.0f);
         }},
        {ItemType::Spring, AudioConfig::Events::OBJ_MUELLE, ParticleType::SpringEffect,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             EXPECT_FALSE(w.knight(u).onGround);
             EXPECT_FLOAT_EQ(w.knight(u).velocityZ, 10.0f);
             EXPECT_TRUE(w.knight(u).sprung);
         }},
        {ItemType::Scarecrow, AudioConfig::Events::SCARECROW, std::nullopt,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             // No particle effect is checked here. The trap lies 3 ahead on z = 0 without a
             // collision component, with radius 2, a 60 s lifetime and a model at scale 8.
             ASSERT_EQ(w.tagged<TrapTag>(), 1);
             w.store().foreach<vexil::TypeList<TransformCMP, TrapCMP, Model3D_CMP>>(
                 [&](auto& e, TransformCMP& t, TrapCMP& trap, Model3D_CMP& m) {
                     EXPECT_FALSE(e.template hasComponent<CollisionCMP>());
                     EXPECT_NEAR(t.x, 10.0f + 3.0f * std::cos(0.5f), 1e-5f);
                     EXPECT_FLOAT_EQ(t.z, 0.0f) << "on the plane z = 0";
                     EXPECT_FLOAT_EQ(trap.radius, 2.0f);
                     EXPECT_FLOAT_EQ(trap.lifetime, 60.0f);
                     EXPECT_EQ(trap.ownerId, u);
                     EXPECT_FLOAT_EQ(m.scale, 8.0f);
                     EXPECT_FLOAT_EQ(m.rotation, 0.5f);
                 });
         }},
        {ItemType::KnockbackBoost, AudioConfig::Events::KNOCKBACK, ParticleType::KnockbackAura,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             EXPECT_TRUE(w.knight(u).knockbackBoost);
             EXPECT_FLOAT_EQ(w.knight(u).knockbackTimer, 8.0f);
         }},
        {ItemType::Dash, AudioConfig::Events::DASH, ParticleType::DashBurst,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t) {
             // In open space the dash covers its full 20 along the heading.
             EXPECT_NEAR(w.at(u).x, 10.0f + 20.0f * std::cos(0.5f), 1e-4f) << "open space: exactly 20";
             EXPECT_NEAR(w.at(u).y, 20.0f + 20.0f * std::sin(0.5f), 1e-4f);
             EXPECT_TRUE(w.knight(u).dashed);
         }},
        {ItemType::ControlLoss, AudioConfig::Events::CONTROL, ParticleType::ControlLossBeam,
         [](ItemWorld& w, std::uint64_t, std::uint64_t t) {
             // Control loss acts on the target, not the user: 5 s of ControlLossCMP, and the
             // target is set charging.
             ASSERT_TRUE(w.hasComponent<ControlLossCMP>(t));
             EXPECT_FLOAT_EQ(w.component<ControlLossCMP>(t).remaining, 5.0f);
             EXPECT_TRUE(w.knight(t).charging);
         }},
        {ItemType::BootKick, AudioConfig::Events::KICK, ParticleType::BootKickBeam,
         [](ItemWorld& w, std::uint64_t, std::uint64_t t) {
             ASSERT_TRUE(w.hasComponent<BootKickCMP>(t));
             const BootKickCMP& kick = w.component<BootKickCMP>(t);
             // The kick lasts 0.3 s and remembers where the user stood when it was used.
             EXPECT_FLOAT_EQ(kick.remaining, 0.3f);
             EXPECT_FLOAT_EQ(kick.kickerPos.x, 10.0f);
             EXPECT_FLOAT_EQ(kick.kickerPos.y, 20.0f);
         }},
        {ItemType::PositionSwap, AudioConfig::Events::SWAP, ParticleType::SwapBeam,
         [](ItemWorld& w, std::uint64_t u, std::uint64_t t) {
             EXPECT_TRUE(w.knight(u).swapPending);
             EXPECT_FLOAT_EQ(w.knight(u).swapTimer, 1.0f);
             EXPECT_EQ(w.knight(u).swapTargetId, t);
         }},
    };
    // One row per item kind, so a new kind fails here until it gets a row.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(itemCatalogue::ITEM_KINDS));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string{itemCatalogue::displayName(row.item)});
        ItemWorld w;
        const std::uint64_t user = w.addKnight<AITag>(10.0f, 20.0f, 1.0f, 0.5f);
        const std::uint64_t target = w.addKnight<AITag>(-30.0f, 20.0f, 1.0f);
        w.knight(user).speed = -4.0f;
        w.give(user, row.item);
        w.lock(user, target);
        items.forceUseItem(w.store(), w.entity(user), w.at(user), w.knight(user));
        row.check(w, user, target);
        EXPECT_EQ(w.knight(user).currentItem, ItemType::None);
        EXPECT_EQ(w.knight(user).currentItemName, "None");
        EXPECT_EQ(w.soundsFollowing(row.sound, user), 1);
        for (int tick = 0; tick < 3; ++tick) ParticleSYS::instance().tick(w.store(), 0.0f);
        if (row.effect) {
            EXPECT_GE(w.emitters(*row.effect), 1);
        }
    }
}

// A lance contact in the frame of the use reads the speed before any movement step clamps it.
TEST_F(ItemUseTest, ASpeedBoostMultipliesTheSpeedTenfoldWithinTheSpeedLimit) {
    struct Case {
        float before, after;
    };
    // Tenfold, then clamped to ±50: 3 → 30, -4 → -40, 20 → 200 → 50 and -12 → -120 → -50.
    for (const Case c : {Case{3.0f, 30.0f}, Case{-4.0f, -40.0f}, Case{20.0f, 50.0f}, Case{-12.0f, -50.0f}}) {
        ItemWorld w;
        const std::uint64_t user = w.addKnight<AITag>(0.0f, 0.0f, 1.0f);
        w.knight(user).speed = c.before;
        w.give(user, ItemType::SpeedBoost);
        items.forceUseItem(w.store(), w.entity(user), w.at(user), w.knight(user));
        EXPECT_FLOAT_EQ(w.knight(user).speed, c.after) << c.before;
    }
}

TEST_F(ItemUseTest, DashStopsShortOfAWallAndSoundsWhereItLands) {
    struct Case {
        float wallX;
        float landsAt;
    };
    // The wall one-wall fixture in front of a knight at x = 0 facing +x.
    const Case cases[] = {{30.0f, 20.0f}, {12.0f, 10.5f}, {2.0f, 0.5f}, {1.2f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("wall at " + std::to_string(c.wallX));
        ItemWorld w;
        EnvironmentMeshCMP mesh;
        mesh_fixtures::addWall(mesh, c.wallX, -5.0f, c.wallX, 5.0f, -1.0f, 5.0f);
        w.addMesh(std::move(mesh));
        const std::uint64_t user = w.addKnight<AITag>(0.0f, 0.0f);
        w.give(user, ItemType::Dash);
        items.forceUseItem(w.store(), w.entity(user), w.at(user), w.knight(user));
        EXPECT_NEAR(w.at(user).x, c.landsAt, 1e-4f);
        EXPECT_TRUE(w.knight(user).dashed);
        bool heard = false;
        // The DASH sound entity is placed where the knight lands, not where it started.
        w.store().foreach<vexil::TypeList<SoundCMP, TransformCMP>>([&](auto&, SoundCMP& s, TransformCMP& t) {
            if (s.eventPath != AudioConfig::Events::DASH) return;
            heard = true;
            EXPECT_NEAR(t.x, c.landsAt, 1e-4f);
        });
        EXPECT_TRUE(heard);
    }
}

// The first press uses the Shield. While E stays down, two more keyFrames leave the newly given
// Spring unused, yet each of the three held frames adds one key to NetSharedCMP. Releasing and
// pressing again uses the Spring.
TEST_F(ItemUseTest, TheItemKeyUsesOnAPressOnlyAndIsSentWhileHeld) {
    const std::uint64_t player = world.addKnight<PlayerTag>(0.0f, 0.0f);
    world.give(player, ItemType::Shield);
    world.input.press(KEY_E);
    keyFrame();
    EXPECT_TRUE(world.knight(player).shieldUp);
    world.give(player, ItemType::Spring);
    keyFrame();
    keyFrame();
    EXPECT_EQ(world.knight(player).currentItem, ItemType::Spring) << "held: no second use";
    EXPECT_EQ(world.store().getSingletonComponent<NetSharedCMP>().keys.size(), 3u);
    world.input.release(KEY_E);
    keyFrame();
    world.input.press(KEY_E);
    keyFrame();
    EXPECT_TRUE(world.knight(player).sprung);
}

// Rolling, the dead flag and 0 health each block both paths: the player's key through
// handleItemUse and the AI's forced use.
TEST_F(ItemUseTest, NothingIsUsedDuringTheRouletteNorByAKnightThatIsOut) {
    struct Case {
        const char* name;
        std::function<void(KnightCMP&)> setUp;
    };
    const Case cases[] = {
        {"rolling", [](KnightCMP& k) { k.rolling = true; }},
        {"dead flag", [](KnightCMP& k) { k.dead = true; }},
        {"0 health", [](KnightCMP& k) { k.health = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWorld w;
        const std::uint64_t player = w.addKnight<PlayerTag>(0.0f, 0.0f);
        const std::uint64_t ai = w.addKnight<AITag>(5.0f, 0.0f);
        for (std::uint64_t id : {player, ai}) {
            w.give(id, ItemType::Shield);
            c.setUp(w.knight(id));
        }
        w.input.press(KEY_E);
        items.handleItemUse(w.store());
        items.forceUseItem(w.store(), w.entity(ai), w.at(ai), w.knight(ai));
        for (std::uint64_t id : {player, ai}) {
            EXPECT_EQ(w.knight(id).currentItem, ItemType::Shield);
            EXPECT_FALSE(w.knight(id).shieldUp);
        }
        EXPECT_EQ(w.sounds(AudioConfig::Events::OBJ_ESCUDO), 0);
        // Releasing before the next case leaves the shared ItemSYS with no key down, so the next
        // case's press is a fresh press.
        w.input.release(KEY_E);
        items.handleItemUse(w.store());
    }
}

// A lock counts only when both the hasTarget flag and a target id are set, and the id is still in
// the store, names a knight and is not the user; lock() sets both fields. Otherwise the targeted
// item stays held, although its sound still plays.
TEST_F(ItemUseTest, ATargetedItemActsOnlyOnAConsistentLockAndStaysHeldOtherwise) {
    struct Case {
        const char* name;
        std::function<void(ItemWorld&, std::uint64_t user, std::uint64_t knight, std::uint64_t barrel)> lock;
        bool acts;
    };
    const Case cases[] = {
        {"a knight", [](ItemWorld& w, auto u, auto k, auto) { w.lock(u, k); }, true},
        {"no flag", [](ItemWorld& w, auto u, auto k, auto) { w.component<TargetingCMP>(u).target = k; }, false},
        {"flag without id", [](ItemWorld& w, auto u, auto, auto) { w.component<TargetingCMP>(u).hasTarget = true; }, false},
        {"an id no longer in the store", [](ItemWorld& w, auto u, auto, auto) { w.lock(u, 987654321u); }, false},
        {"not a knight", [](ItemWorld& w, auto u, auto, auto b) { w.lock(u, b); }, false},
        {"itself", [](ItemWorld& w, auto u, auto, auto) { w.lock(u, u); }, false},
    };
    for (const ItemType item : {ItemType::ControlLoss, ItemType::BootKick, ItemType::PositionSwap}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string{itemCatalogue::displayName(item)} + ", " + c.name);
            ItemWorld w;
            const std::uint64_t user = w.addKnight<AITag>(0.0f, 0.0f);
            const std::uint64_t knight = w.addKnight<AITag>(10.0f, 0.0f);
            const std::uint64_t barrel = w.addBarrel(ItemType::Shield, 50.0f, 50.0f);
            c.lock(w, user, knight, barrel);
            w.give(user, item);
            items.forceUseItem(w.store(), w.entity(user), w.at(user), w.knight(user));
            EXPECT_EQ(w.knight(user).currentItem == ItemType::None, c.acts);
            EXPECT_EQ(w.sounds(itemCatalogue::useSound(item)), 1) << "the sound plays either way";
        }
    }
}

// With serverTargets set, the id is treated as the server's, so the use does not resolve it in the
// local store and the item is not spent.
TEST_F(ItemUseTest, ServerTargetsAreNeverResolvedInTheLocalStore) {
    const std::uint64_t user = world.addKnight<PlayerTag>(0.0f, 0.0f);
    const std::uint64_t other = world.addKnight<AITag>(10.0f, 0.0f);
    world.give(user, ItemType::ControlLoss);
    world.lock(user, other); // an id the server sent that happens to name a local entity
    items.serverTargets = true;
    use(user);
    items.serverTargets = false;
    EXPECT_EQ(world.knight(user).currentItem, ItemType::ControlLoss);
    EXPECT_FALSE(world.hasComponent<ControlLossCMP>(other));
}

// A second use on a target that already carries the effect spends the item but adds no beam,
// leaving one emitter after two uses.
TEST_F(ItemUseTest, ASecondControlLossOrBootKickOnTheSameKnightIsSpentWithoutEffect) {
    for (const ItemType item : {ItemType::ControlLoss, ItemType::BootKick}) {
        SCOPED_TRACE(std::string{itemCatalogue::displayName(item)});
        ItemWorld w;
        const std::uint64_t user = w.addKnight<AITag>(0.0f, 0.0f);
        const std::uint64_t target = w.addKnight<AITag>(10.0f, 0.0f);
        w.lock(user, target);
        for (int i = 0; i < 2; ++i) {
            w.give(user, item);
            items.forceUseItem(w.store(), w.entity(user), w.at(user), w.knight(user));
            EXPECT_EQ(w.knight(user).currentItem, ItemType::None);
        }
        const ParticleType beam =
            item == ItemType::ControlLoss ? ParticleType::ControlLossBeam : ParticleType::BootKickBeam;
        EXPECT_EQ(w.emitters(beam), 1);
    }
}

// With the Model3D_CMP pool filled to 1024, the use fails mid-build. Only the sound entity and its
// transform remain added, no projectile or trap exists, and the item stays held.
TEST_F(ItemUseTest, ALanceOrTrapThatFindsItsPoolFullIsNotCreatedAndTheItemStaysHeld) {
    for (const ItemType item : {ItemType::LanceProjectile, ItemType::Scarecrow}) {
        SCOPED_TRACE(std::string{itemCatalogue::displayName(item)});
        ItemWorld w;
        const std::uint64_t user = w.addKnight<AITag>(0.0f, 0.0f);
        vexil::EntityManager& em = w.store();
        // Fill the pool the item needs last, so that the entity is half built when it throws.
        while (em.componentCount<Model3D_CMP>() < 1024) em.addComponent<Model3D_CMP>(em.createEntity());
        // The counts are taken after filling, so the expected +1 is the sound entity alone.
        const std::size_t entities = em.entityCount();
        const std::size_t transforms = em.componentCount<TransformCMP>();
        w.give(user, item);
        items.forceUseItem(em, w.entity(user), w.at(user), w.knight(user));
        EXPECT_EQ(em.entityCount(), entities + 1) << "only the item's sound entity was added";
        EXPECT_EQ(em.componentCount<TransformCMP>(), transforms + 1);
        EXPECT_EQ(w.tagged<ProjectileTag>() + w.tagged<TrapTag>(), 0);
        EXPECT_EQ(w.knight(user).currentItem, item);
    }
}

} // namespace
