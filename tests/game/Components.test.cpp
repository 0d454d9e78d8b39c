/*
 * Pins the values and layout the game depends on in its component records. It covers the defaults
 * of freshly constructed components and the fixed numbers of several enums. It also checks that
 * copying a knight gives it its own names, that CameraCMP can be viewed as a vexil::Camera, and
 * the compile-time order of the component, tag and singleton catalogues. Finally it checks the
 * records a new EntityManager starts with and hands out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "components/Components.hpp"

namespace {

// Defaults the gameplay relies on: a freshly created knight is alive, full and grounded; a new
// collision component has no box in use; barrels and lances start with their tuned values.
struct FloatDefault {
    // The field name is only used to label a failing row. Integer and bool defaults are cast to
    // float so that every default fits in one table.
    const char* field;
    float actual;
    float expected;
};

TEST(Components, DefaultsGameplayReliesOn) {
    const KnightCMP knight{};
    const CollisionCMP collision{};
    const ItemCMP item{};
    const ProjectileCMP lance{};
    const TrapCMP trap{};
    const Model3D_CMP model{};
    const MountCMP mount{};
    const RagdollCMP ragdoll{};
    const Particle particle{};

    // EXPECT_EQ compares these floats exactly, so each expected value must be the very literal the
    // default holds. Box 7 is the last slot, which shows the box defaults reach the end of the
    // array.
    const FloatDefault floats[] = {
        {"KnightCMP::health", static_cast<float>(knight.health), 100.0f},
        {"KnightCMP::lanceStamina", knight.lanceStamina, 100.0f},
        {"KnightCMP::hitIntensity", knight.hitIntensity, 2.0f},
        {"KnightCMP::jumpsLeft", static_cast<float>(knight.jumpsLeft), 2.0f},
        {"CollisionCMP::boxCount", static_cast<float>(collision.boxCount), 0.0f},
        {"CollisionBox::sizeX", collision.boxes[7].sizeX, 1.0f},
        {"CollisionBox::height", collision.boxes[7].height, 1.0f},
        {"CollisionBox::sizeY", collision.boxes[7].sizeY, 1.0f},
        {"CollisionCylinder::radius", collision.cylinder.radius, 1.0f},
        {"ItemCMP::pickupRadius", item.pickupRadius, 1.0f},
        {"ItemCMP::pickupHeight", item.pickupHeight, 1.0f},
        {"ItemCMP::bobAmplitude", item.bobAmplitude, 2.0f},
        {"ItemCMP::bobSpeed", item.bobSpeed, 1.5f},
        {"ItemCMP::baseZ", item.baseZ, 1.5f},
        {"ItemCMP::fallSpeed", item.fallSpeed, 2.0f},
        {"ItemCMP::groundZ", item.groundZ, 1.5f},
        {"ProjectileCMP::speed", lance.speed, 15.0f},
        {"ProjectileCMP::lifetime", lance.lifetime, 3.0f},
        {"ProjectileCMP::damage", static_cast<float>(lance.damage), 35.0f},
        {"TrapCMP::radius", trap.radius, 60.0f},
        {"TrapCMP::lifetime", trap.lifetime, 60.0f},
        {"Model3D_CMP::scale", model.scale, 0.0f},
        {"Model3D_CMP::wasOnGround", static_cast<float>(model.wasOnGround), 1.0f},
        {"MountCMP::scale", mount.scale, 1.0f},
        {"MountCMP::wasOnGround", static_cast<float>(mount.wasOnGround), 1.0f},
        {"RagdollCMP::gravity", ragdoll.gravity, -20.0f},
        {"RagdollCMP::groundFriction", ragdoll.groundFriction, 0.95f},
        {"RagdollCMP::airDrag", ragdoll.airDrag, 0.98f},
        {"Particle::maxLife", particle.maxLife, 0.4f},
        {"Particle::size", particle.size, 0.15f},
        {"AI_CMP::kind", static_cast<float>(AI_CMP{}.kind), 1.0f},
    };
    // Rows are checked one by one, so a failing row reports its field name without stopping the
    // rows after it.
    for (const auto& row : floats) EXPECT_EQ(row.actual, row.expected) << row.field;

    EXPECT_EQ(knight.name, "Caballero");
    EXPECT_EQ(knight.currentItemName, "None");
    EXPECT_EQ(knight.pendingItemName, "None");
    EXPECT_EQ(knight.currentItem, ItemType::None);
    EXPECT_TRUE(knight.onGround);
    EXPECT_FALSE(knight.dead);
    // A new knight has no jump or victory event waiting to be handled.
    EXPECT_TRUE(knight.jumpEvent.empty() && knight.victoryEvent.empty());
    EXPECT_EQ(knight.chargeState, KnightCMP::ChargeModeState::Raised);

    // Every box starts active even though the box count is 0, so only the count says which boxes
    // are in use.
    for (const CollisionBox& box : collision.boxes) EXPECT_TRUE(box.active);
    EXPECT_EQ(collision.other, nullptr);

    EXPECT_EQ(item.name, "None");
    EXPECT_FALSE(item.falling || item.collected);

    EXPECT_EQ(model.model, nullptr);
    EXPECT_EQ(model.color, vexil::White);
    EXPECT_FALSE(model.animator.hasClip());
    // The raw component's offset is 0; the message notes that the value 0.1 comes from whatever
    // creates mounts.
    EXPECT_EQ(mount.heightOffset, 0.0f) << "the mount's creator sets 0.1";

    EXPECT_TRUE(AI_CMP{}.hasTarget);
    EXPECT_FALSE(TargetingCMP{}.target.has_value());
}

// The emitter's storage is a fixed 24 slots. All start dead with zero life and colour
// 255,255,0,255, so nothing is drawn until particles are spawned.
TEST(Components, DefaultEmitterHoldsTwentyFourDeadYellowParticles) {
    const ParticleCMP emitter{};
    EXPECT_TRUE(emitter.active);
    EXPECT_EQ(emitter.kind, ParticleType::Sparks);
    ASSERT_EQ(emitter.particles.size(), 24u);
    for (const Particle& p : emitter.particles) {
        EXPECT_FALSE(p.alive);
        EXPECT_EQ(p.life, 0.0f);
        EXPECT_EQ(p.color, (vexil::color{255, 255, 0, 255}));
    }
}

// These enum values are pinned as numbers, so reordering or inserting enumerators fails this test.
TEST(Components, WireIdentifiersKeepTheirValues) {
    EXPECT_EQ(static_cast<int>(ItemType::ControlLoss), 9);
    EXPECT_EQ(static_cast<int>(ItemType::BootKick), 10);
    EXPECT_EQ(static_cast<int>(ItemType::PositionSwap), 11);
    EXPECT_EQ(static_cast<int>(ParticleType::RainDrop), 16);
    EXPECT_EQ(static_cast<int>(ParticleType::ConfusionStar), 21);
    EXPECT_EQ(static_cast<int>(CollisionLayer::Lance), 1);
}

TEST(Components, KnightCopiesOwnTheirNames) {
    KnightCMP original{};
    // The name is longer than a typical small-string inline buffer, so it sits on the heap. After
    // the assignment, changing the original's first character must leave the copy unchanged.
    original.name = "Sir Galahad de la Mancha Larga"; // long enough to live on the heap
    original.currentItemName = "Lance Projectile";
    KnightCMP copy{};
    copy = original;
    original.name[0] = 'X';
    EXPECT_EQ(copy.name, "Sir Galahad de la Mancha Larga");
    EXPECT_EQ(copy.currentItemName, "Lance Projectile");
}

TEST(Components, CameraComponentIsACamera) {
    CameraCMP camera{};
    camera.position = {1.0f, 2.0f, 3.0f};
    camera.mode = 2;
    // The component binds to a const vexil::Camera reference, and the position seen through that
    // reference is the one set on the component.
    const vexil::Camera& asCamera = camera;
    EXPECT_EQ(asCamera.position, (vexil::vec3D<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(camera.mode, 2);
}

// The store keeps every record type by value in fixed pools and copies values into freed slots.
template <typename List>
constexpr bool allCopyAndMoveAssignable() {
    bool ok = true;
    // forEach passes a type-identity value for each listed type. Its nested type is tested, and a
    // single failing type makes the whole result false.
    List::forEach([&ok](auto identity) {
        using T = typename decltype(identity)::type;
        ok = ok && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T> && std::is_move_assignable_v<T>;
    });
    return ok;
}

TEST(Components, CatalogueOrderAndRecordRequirements) {
    // The counts and indices are fixed at compile time. Inserting or reordering a type before any
    // listed one shifts its index and stops the build.
    static_assert(GameComponents::size == 22 && GameTags::size == 6 && GameSingletons::size == 6);
    static_assert(GameComponents::hasDistinctTypes && GameTags::hasDistinctTypes && GameSingletons::hasDistinctTypes);
    static_assert(GameComponents::indexOf<TransformCMP>() == 0);
    static_assert(GameComponents::indexOf<Model3D_CMP>() == 2);
    static_assert(GameComponents::indexOf<KnightCMP>() == 6);
    static_assert(GameComponents::indexOf<ItemCMP>() == 8);
    static_assert(GameComponents::indexOf<TargetingCMP>() == 12);
    static_assert(GameComponents::indexOf<MountCMP>() == 18);
    static_assert(GameComponents::indexOf<ParticleCMP>() == 21);
    static_assert(GameTags::indexOf<PlayerTag>() == 0 && GameTags::indexOf<TrapTag>() == 5);
    static_assert(GameSingletons::indexOf<NetSharedCMP>() == 2 && GameSingletons::indexOf<EffectCadenceCMP>() == 4 &&
                  GameSingletons::indexOf<KnightContactsCMP>() == 5);
    EXPECT_TRUE(allCopyAndMoveAssignable<GameComponents>());
    EXPECT_TRUE(allCopyAndMoveAssignable<GameSingletons>());
}

TEST(Components, GameStoreStartsWithZeroSingletonsAndAddsDefaultRecords) {
    // The store is created with room for 4. Its singletons exist from the start with zero or empty
    // values, before any entity is added.
    auto em = std::make_unique<vexil::EntityManager>(4);
    EXPECT_EQ(em->getSingletonComponent<PlayerSharedCMP>().playerEntity, 0u);
    EXPECT_FALSE(em->getSingletonComponent<PlayerSharedCMP>().matchEnded);
    EXPECT_TRUE(em->getSingletonComponent<NetSharedCMP>().keys.empty());
    EXPECT_EQ(em->getSingletonComponent<AISharedDataCMP>().playerPosition, (vexil::vec2D<float>{0.0f, 0.0f}));

    auto& knight = em->createEntity();
    // addComponent returns the new record, already filled with the defaults checked above.
    EXPECT_EQ(em->addComponent<KnightCMP>(knight).name, "Caballero");
    EXPECT_EQ(em->addComponent<CollisionCMP>(knight).boxCount, 0u);
    EXPECT_EQ(em->addComponent<ParticleCMP>(knight).particles[23].maxLife, 0.4f);
}

} // namespace
