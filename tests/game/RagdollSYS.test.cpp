/*
 * Tests RagdollSYS on a store holding one entity with a transform and KnightCMP. createRagdoll
 * turns an impulse into a launch velocity and a spin, replacing any earlier launch values. Each
 * update then moves the ragdoll, bounces it off z = 0, damps its slide and spin, and marks it
 * settled. It also counts the knight's hit shake down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include "components/Components.hpp"
#include "systems/RagdollSYS.hpp"

namespace {

// Fallen builds a one-entity store; its accessors look the entity up by id on each call.
struct Fallen {
    std::unique_ptr<vexil::EntityManager> store = std::make_unique<vexil::EntityManager>(8);
    std::uint64_t id;

    Fallen() {
        auto& e = store->createEntity();
        store->addComponent<TransformCMP>(e);
        store->addComponent<KnightCMP>(e);
        id = e.id;
    }
    vexil::EntityManager::EntityNew& entity() { return *store->getEntityById(id); }
    RagdollCMP& ragdoll() { return store->getComponent<RagdollCMP>(entity()); }
    TransformCMP& at() { return store->getComponent<TransformCMP>(entity()); }
};

TEST(RagdollSYS, LaunchedStraightUpBouncesOnceThenSettles) {
    // Seeds std::rand so any randomness the system draws repeats across runs; the spin is checked
    // only by magnitude.
    std::srand(7);
    Fallen f;
    RagdollSYS::instance().createRagdoll(*f.store, f.entity(), {0, 0, -1});
    EXPECT_EQ(f.ragdoll().velocity, (vexil::vec3D<float>{0, 0, 4}));
    EXPECT_EQ(std::fabs(f.ragdoll().spin), 3.0f);
    const float dt = 0.01f;
    int contacts = 0;
    float firstBounce = 0.0f, contactTime = 0.0f, peak = 0.0f;
    bool wasUp = false;
    for (int i = 0; i < 300; ++i) {
        RagdollSYS::instance().update(*f.store, dt);
        peak = std::max(peak, f.at().z);
        const bool up = f.at().z > 0.0f;
        if (wasUp && !up) {
            ++contacts;
            if (contacts == 1) {
                firstBounce = f.ragdoll().velocity.z;
                contactTime = f.ragdoll().age;
            }
        }
        wasUp = up;
    }
    // A launch of 4 up, a peak of 16/40 = 0.4 and first contact at 0.4 s all fit v²/2g and 2v/g
    // with g = 20. The bounce leaves at 1.2, which is 0.3 of the 4 it landed with.
    EXPECT_NEAR(peak, 16.0f / 40.0f, 0.03f);
    EXPECT_NEAR(contactTime, 0.4f, 0.02f);
    EXPECT_NEAR(firstBounce, 1.2f, 0.1f);
    EXPECT_EQ(contacts, 2);
    EXPECT_TRUE(f.ragdoll().settled);
    EXPECT_EQ(f.at().z, 0.0f);
    EXPECT_EQ(f.ragdoll().spin, 0.0f) << "friction and the cut bring the spin to rest";
    EXPECT_EQ(f.at().x, 0.0f);
}

TEST(RagdollSYS, LaunchSpeedAndSpinFollowTheImpulse) {
    Fallen f;
    RagdollSYS::instance().createRagdoll(*f.store, f.entity(), {-0.6f, 0.8f, 1.0f});
    // The horizontal parts scale by 5, so (-0.6, 0.8) becomes (-3, 4). Upward speed is 4 here, as
    // in the straight-down launch.
    EXPECT_EQ(f.ragdoll().velocity, (vexil::vec3D<float>{-3.0f, 4.0f, 4.0f}));
    RagdollSYS::instance().createRagdoll(*f.store, f.entity(), {0, 0, 0});
    EXPECT_EQ(f.ragdoll().velocity.z, 3.0f) << "never below 3 upwards";
    RagdollSYS::instance().createRagdoll(*f.store, f.entity(), {std::nanf(""), INFINITY, -INFINITY});
    EXPECT_EQ(f.ragdoll().velocity, (vexil::vec3D<float>{0.0f, 0.0f, 3.0f})) << "a broken impulse launches straight up";
    // In flight the spin keeps its value and the horizontal speed loses 2 % a frame.
    f.ragdoll().velocity = {1, 0, 10};
    f.ragdoll().spin = 3.0f;
    // Starting 5 up keeps the frame in flight, where x speed goes from 1 to 1 × 0.98 = 0.98.
    f.at().z = 5.0f;
    RagdollSYS::instance().update(*f.store, 0.01f);
    EXPECT_EQ(f.ragdoll().spin, 3.0f);
    EXPECT_FLOAT_EQ(f.ragdoll().velocity.x, 0.98f);
}

TEST(RagdollSYS, HitShakeStopsAtZeroAndSettledSlideIsCut) {
    Fallen f;
    RagdollSYS::instance().createRagdoll(*f.store, f.entity(), {0, 0, -1});
    f.store->getComponent<KnightCMP>(f.entity()).hitShakeTimer = 0.05f;
    f.ragdoll().settled = true;
    f.ragdoll().onGround = true;
    f.ragdoll().velocity = {0.0105f, 0.02f, 0.0f};
    f.at().z = 0.0f;
    // The 0.05 shake minus 0.1 s stops at 0. Settled on the ground, the slide keeps 95 %: y goes
    // from 0.02 to 0.019, while x would drop to 0.009975 and is cut to 0.
    RagdollSYS::instance().update(*f.store, 0.1f);
    EXPECT_EQ(f.store->getComponent<KnightCMP>(f.entity()).hitShakeTimer, 0.0f);
    EXPECT_EQ(f.ragdoll().velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(f.ragdoll().velocity.y, 0.019f);
    EXPECT_EQ(f.at().z, 0.0f);
}

} // namespace
