#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "support/ScriptedEffectRandom.hpp"
#include "systems/ParticleSYS.hpp"

namespace {

using vec3 = vexil::vec3D<float>;
using Store = vexil::EntityManager;
using Entity = Store::EntityNew;
using vexil::TypeList;

constexpr float TOLERANCE = 1e-4f;

const ParticleSYS& particles() { return ParticleSYS::instance(); }

class ParticleTick : public ::testing::Test {
protected:
    ScriptedEffectRandom random;
    vexil::ScopedService<IEffectRandom> seam{random};
    std::unique_ptr<Store> em = std::make_unique<Store>(1000); // as a match reserves

    // An emitter of `kind` standing at height `groundZ` with one particle.
    std::uint64_t emitter(ParticleType kind, const Particle& particle, float groundZ = 0.0f) {
        Entity& e = em->createEntity();
        em->addComponent<TransformCMP>(e, TransformCMP{0, 0, groundZ});
        ParticleCMP component;
        component.kind = kind;
        component.particles[0] = particle;
        em->addComponent<ParticleCMP>(e, component);
        return e.id;
    }
    const Particle& particleOf(std::uint64_t id) { return em->getComponent<ParticleCMP>(*em->getEntityById(id)).particles[0]; }

    Entity& knight(const TransformCMP& at = {}) {
        Entity& e = em->createEntity();
        em->addComponent<TransformCMP>(e, at);
        em->addComponent<KnightCMP>(e);
        return e;
    }
    KnightCMP& knightOf(std::uint64_t id) { return em->getComponent<KnightCMP>(*em->getEntityById(id)); }

    int emitters(ParticleType kind) {
        int n = 0;
        em->foreach<TypeList<ParticleCMP>>([&](Entity&, ParticleCMP& p) { n += p.kind == kind ? 1 : 0; });
        return n;
    }

    // Ticks until a status pass has just run (it shows as a new regeneration aura of `marker`), so
    // that the next one comes three calls later.
    void tickUntilStatusPass(std::uint64_t marker, float dt) {
        knightOf(marker).regen = true;
        for (int call = 0; call < 3; ++call) {
            const int before = emitters(ParticleType::HealthRegenAura);
            particles().tick(*em, dt);
            if (emitters(ParticleType::HealthRegenAura) > before) {
                knightOf(marker).regen = false;
                return;
            }
        }
        FAIL() << "no status pass in three calls";
    }
};

Particle moving(const vec3& position, const vec3& velocity, float life = 1.0f) {
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.life = life;
    p.maxLife = life;
    p.alive = true;
    return p;
}

// One call with dt = 0.1 moves every kind by its old velocity, then changes the velocity by its
// rule (factors once per call), and takes 0.1 s of life.
TEST_F(ParticleTick, EveryKindMovesAndAgesByItsRule) {
    using T = ParticleType;
    const struct {
        ParticleType kind;
        vec3 velocity;
        float growth;
    } cases[] = {
        {T::Sparks, {1.84f, -3.68f, 5.4f}, 0},          {T::BoostPulse, {1.88f, -3.76f, 4.0f}, 0},
        {T::BoostSpeedPulse, {1.56f, -3.12f, 4.68f}, 0}, {T::HealthRegenAura, {1.94f, -3.88f, 5.82f}, 0},
        {T::LanceTrail, {1.7f, -3.4f, 5.1f}, 0},        {T::SpringEffect, {1.88f, -3.76f, 5.55f}, 0},
        {T::KnockbackAura, {1.94f, -3.88f, 5.82f}, 0},  {T::DashBurst, {1.76f, -3.52f, 5.7f}, 0},
        {T::ControlLossBeam, {1.8f, -3.6f, 5.4f}, 0},   {T::BootKickBeam, {1.8f, -3.6f, 5.4f}, 0},
        {T::PositionSwapBurst, {1.76f, -3.52f, 5.7f}, 0}, {T::ShieldAura, {1.94f, -3.88f, 5.82f}, 0},
        {T::ScarecrowExplosion, {1.84f, -3.68f, 5.5f}, 0}, {T::HitGiven, {1.7f, -3.4f, 5.1f}, 0},
        {T::HitReceived, {1.7f, -3.4f, 5.1f}, 0},       {T::ItemPickup, {1.7f, -3.4f, 4.5f}, 0},
        {T::RainDrop, {2.0f, -4.0f, 5.0f}, 0},          {T::BoostAura, {1.9f, -3.8f, 5.7f}, 0.05f},
        {T::BoostStream, {1.9f, -3.8f, 5.7f}, 0.05f},   {T::SwapBeam, {0, 0, 6}, 0},
        {T::DashPreview, {0, 0, 6}, 0},                 {T::ConfusionStar, {0, 0, 0}, 0},
    };
    std::vector<std::uint64_t> ids;
    for (const auto& c : cases) ids.push_back(emitter(c.kind, moving({0, 0, 10}, {2, -4, 6})));
    particles().tick(*em, 0.1f);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(cases[i].kind)));
        const Particle& p = particleOf(ids[i]);
        EXPECT_NEAR(p.position.x, 0.2f, TOLERANCE);
        EXPECT_NEAR(p.position.y, -0.4f, TOLERANCE);
        EXPECT_NEAR(p.position.z, 10.6f, TOLERANCE);
        EXPECT_NEAR(p.velocity.x, cases[i].velocity.x, TOLERANCE);
        EXPECT_NEAR(p.velocity.y, cases[i].velocity.y, TOLERANCE);
        EXPECT_NEAR(p.velocity.z, cases[i].velocity.z, TOLERANCE);
        EXPECT_NEAR(p.life, 0.9f, TOLERANCE);
        EXPECT_NEAR(p.size, 0.15f + cases[i].growth, TOLERANCE);
        EXPECT_TRUE(p.alive);
    }
}

TEST_F(ParticleTick, DustBouncesOnItsEmittersHeight) {
    const auto id = emitter(ParticleType::BoostPulse, moving({0, 0, 1.05f}, {2, 0, -2}), 1.0f);
    particles().tick(*em, 0.1f);
    const Particle& p = particleOf(id);
    EXPECT_FLOAT_EQ(p.position.z, 1.0f) << "put back on the ground";
    EXPECT_NEAR(p.velocity.x, 2.0f * 0.94f * 0.5f, TOLERANCE) << "half its horizontal speed";
    EXPECT_NEAR(p.velocity.z, (-2.0f - 2.0f) * -0.4f, TOLERANCE) << "40 % of its vertical speed, reversed";
}

// Spent emitters go at the end of the tick in which their last particle dies; one made with no
// live particle goes at the next tick; one with a particle still alive stays.
TEST_F(ParticleTick, EmittersRemoveThemselvesWhenSpent) {
    const auto lastDiesExactly = emitter(ParticleType::Sparks, moving({0, 0, 5}, {}, 0.25f));
    const auto rainHitsTheGround = emitter(ParticleType::RainDrop, moving({0, 0, 0.05f}, {0, 0, -1}, 1.0f));
    const auto bornDead = emitter(ParticleType::Sparks, Particle{});
    const auto stillAlive = emitter(ParticleType::Sparks, moving({0, 0, 5}, {}, 0.3f));
    particles().tick(*em, 0.25f);
    EXPECT_EQ(em->getEntityById(lastDiesExactly), nullptr) << "life reaching exactly 0 dies";
    EXPECT_EQ(em->getEntityById(rainHitsTheGround), nullptr) << "a drop at height 0 or below dies whatever life it had";
    EXPECT_EQ(em->getEntityById(bornDead), nullptr);
    ASSERT_NE(em->getEntityById(stillAlive), nullptr);
    particles().tick(*em, 0.25f);
    EXPECT_EQ(em->getEntityById(stillAlive), nullptr);
    EXPECT_EQ(em->componentCount<ParticleCMP>(), 0u);
    EXPECT_EQ(em->componentCount<TransformCMP>(), 0u) << "the whole entity goes, transform included";
}

TEST_F(ParticleTick, StatusEffectsEmitOnEveryThirdCall) {
    const auto marker = knight().id;
    tickUntilStatusPass(marker, 0.001f);
    const auto charger = knight({3, 4, 1.8f}).id;
    knightOf(charger).charging = true;
    knightOf(charger).speed = -30.0f; // backwards still throws dust by its pace
    knightOf(charger).speedBoost = true;
    knightOf(charger).knockbackBoost = true;
    knightOf(charger).regen = true;

    particles().tick(*em, 0.001f);
    particles().tick(*em, 0.001f);
    EXPECT_EQ(emitters(ParticleType::BoostPulse), 0);
    particles().tick(*em, 0.001f);
    EXPECT_EQ(emitters(ParticleType::BoostPulse), 1);
    EXPECT_EQ(emitters(ParticleType::BoostSpeedPulse), 1);
    EXPECT_EQ(emitters(ParticleType::KnockbackAura), 1);
    EXPECT_GE(emitters(ParticleType::HealthRegenAura), 1);

    em->foreach<TypeList<ParticleCMP, TransformCMP>>([](Entity&, ParticleCMP& p, TransformCMP& t) {
        if (p.kind != ParticleType::BoostPulse) return;
        EXPECT_FLOAT_EQ(t.z, 1.0f) << "dust bounces 0.8 below the knight";
        EXPECT_EQ(std::count_if(p.particles.begin(), p.particles.end(), [](const Particle& q) { return q.alive; }), 20);
    });
}

// With three knights every status pass makes three visits, so exactly one sweep runs in it: a
// shielded knight shows its own aura and one from the sweep; a dazed knight one set of stars.
TEST_F(ParticleTick, SweepsGiveShieldsAndDazedKnightsTheirExtraEffects) {
    const auto marker = knight().id;
    const auto shielded = knight({1, 0, 0}).id;
    const auto dazed = knight({2, 0, 0}).id;
    tickUntilStatusPass(marker, 0.0001f);
    knightOf(shielded).shieldUp = true;
    em->addComponent<ControlLossCMP>(*em->getEntityById(dazed), ControlLossCMP{5, 5, false});

    for (int pass = 1; pass <= 2; ++pass) {
        for (int call = 0; call < 3; ++call) particles().tick(*em, 0.0001f);
        EXPECT_EQ(emitters(ParticleType::ShieldAura), 2 * pass);
        EXPECT_EQ(emitters(ParticleType::ConfusionStar), pass);
    }

    // A finished control loss shows no stars; a stagger does.
    em->getComponent<ControlLossCMP>(*em->getEntityById(dazed)).done = true;
    for (int call = 0; call < 3; ++call) particles().tick(*em, 0.0001f);
    EXPECT_EQ(emitters(ParticleType::ConfusionStar), 2);
    knightOf(marker).staggered = true;
    for (int call = 0; call < 3; ++call) particles().tick(*em, 0.0001f);
    EXPECT_EQ(emitters(ParticleType::ConfusionStar), 3);
}

TEST_F(ParticleTick, SpringAndDashBurstOnceAndClearTheirFlags) {
    const auto id = knight({1, 2, 3}).id;
    knightOf(id).sprung = true;
    knightOf(id).dashed = true;
    particles().tick(*em, 0.001f);
    particles().tick(*em, 0.001f);
    EXPECT_EQ(emitters(ParticleType::SpringEffect), 1);
    EXPECT_EQ(emitters(ParticleType::DashBurst), 1);
    EXPECT_FALSE(knightOf(id).sprung);
    EXPECT_FALSE(knightOf(id).dashed);
}

TEST_F(ParticleTick, FlyingLancesLeaveATrailEverySecondCall) {
    Entity& lance = em->createEntity();
    em->addComponent<TransformCMP>(lance, TransformCMP{1, 1, 1});
    em->addComponent<ProjectileCMP>(lance).angle = 0.5f;
    for (int call = 0; call < 4; ++call) particles().tick(*em, 0.001f);
    EXPECT_EQ(emitters(ParticleType::LanceTrail), 2);
}

// Effects are best effort: when gameplay fills the pools up to the margin, recipes make nothing
// and throw nothing, and a continuous effect stops before a one-off effect does.
TEST_F(ParticleTick, RecipesLeaveTheMarginToGameplay) {
    constexpr std::size_t capacity = 1024;
    knightOf(knight().id).charging = true; // its status effects run into full pools at the end
    const auto fillTransformsTo = [&](std::size_t used) {
        while (em->componentCount<TransformCMP>() < used) em->addComponent<TransformCMP>(em->createEntity());
    };
    fillTransformsTo(capacity - ParticleSYS::GAMEPLAY_MARGIN - ParticleSYS::EVENT_MARGIN - 1);
    particles().spawnItemSparks(*em, {});
    EXPECT_EQ(em->componentCount<ParticleCMP>(), 1u) << "the last continuous effect that fits";
    particles().spawnItemSparks(*em, {});
    particles().spawnRainDropChunk(*em);
    EXPECT_EQ(em->componentCount<ParticleCMP>(), 1u) << "continuous effects stop here";
    particles().spawnHitEffect(*em, {});
    EXPECT_EQ(em->componentCount<ParticleCMP>(), 2u) << "a hit still shows";

    fillTransformsTo(capacity - ParticleSYS::GAMEPLAY_MARGIN);
    const std::size_t before = em->componentCount<ParticleCMP>();
    particles().spawnHitEffect(*em, {});
    particles().spawnControlLossBeam(*em, {}, {1, 1, 1});
    EXPECT_EQ(em->componentCount<ParticleCMP>(), before) << "nothing takes the gameplay margin";

    fillTransformsTo(capacity);
    EXPECT_NO_THROW({
        particles().spawnHitEffect(*em, {});
        particles().spawnBoostPulse(*em, {}, {3, 0, 0});
        for (int call = 0; call < 3; ++call) particles().tick(*em, 0.016f);
    });
}

TEST_F(ParticleTick, EffectsLeaveTheStoresRecordReserveToGameplay) {
    // Records without a transform (rare, but possible) count against the reserve all the same.
    while (em->entityCount() + ParticleSYS::GAMEPLAY_MARGIN < em->recordCapacity()) em->createEntity();
    particles().spawnHitEffect(*em, {});
    EXPECT_EQ(em->componentCount<ParticleCMP>(), 0u);
    EXPECT_EQ(em->entityCount() + ParticleSYS::GAMEPLAY_MARGIN, em->recordCapacity()) << "no record was taken";
}

// A long match at 240 frames per second: eight landed barrels spark every frame, five knights
// charge (one of them shielded and dazed), lances fly and it rains. Nothing throws, the emitter
// pool never passes what effects may take, and gameplay always finds room afterwards.
TEST_F(ParticleTick, LongRunAtHighFrameRateStaysWithinThePools) {
    // Varied draws, as the game's rand() gives, but the same on every run.
    class Varied final : public IEffectRandom {
    public:
        int below(int n) override {
            state_ = state_ * 1103515245u + 12345u;
            return static_cast<int>((state_ >> 16) % static_cast<unsigned>(n));
        }

    private:
        unsigned state_{1};
    } varied;
    vexil::ScopedService<IEffectRandom> variedSeam{varied};

    std::vector<vec3> barrels;
    for (int i = 0; i < 8; ++i) barrels.push_back({static_cast<float>(i * 5 - 20), 10.0f, 0.5f});
    for (int i = 0; i < 5; ++i) {
        KnightCMP& k = em->getComponent<KnightCMP>(knight({static_cast<float>(i * 4), 0, 1.8f}));
        k.charging = true;
        k.speed = 10.0f * static_cast<float>(i); // the first one charges at a standstill
        k.heading = 0.7f * static_cast<float>(i);
        k.shieldUp = i == 1;
        k.staggered = i == 2;
        k.regen = i == 3;
    }
    Entity& lance = em->createEntity();
    em->addComponent<TransformCMP>(lance, TransformCMP{0, 0, 2});
    em->addComponent<ProjectileCMP>(lance);

    const float dt = 1.0f / 240.0f;
    const std::size_t effectCeiling = 1024 - ParticleSYS::GAMEPLAY_MARGIN;
    std::size_t most = 0;
    float rainTimer = 0.0f;
    ASSERT_NO_THROW({
        for (int frame = 0; frame < 240 * 20; ++frame) {
            for (const vec3& barrel : barrels) particles().spawnItemSparks(*em, barrel);
            rainTimer += dt;
            if (rainTimer >= 0.03f) {
                rainTimer = 0.0f;
                particles().spawnRainDropChunk(*em);
            }
            if (frame % 240 == 0) particles().spawnHitGivenEffect(*em, {0, 0, 2});
            particles().tick(*em, dt);
            most = std::max(most, em->componentCount<ParticleCMP>());
            ASSERT_LE(em->componentCount<ParticleCMP>(), effectCeiling);
            ASSERT_LE(em->componentCount<TransformCMP>(), effectCeiling + 6);
        }
    });
    EXPECT_GT(most, 400u) << "the run really pressed on the pools";
    em->foreach<TypeList<ParticleCMP>>([](Entity&, ParticleCMP& p) {
        for (const Particle& q : p.particles) {
            if (!q.alive) continue;
            ASSERT_FALSE(std::isnan(q.position.x + q.position.y + q.position.z));
        }
    });
    for (std::size_t i = 0; i < ParticleSYS::GAMEPLAY_MARGIN - 8; ++i)
        ASSERT_NO_THROW(em->addComponent<TransformCMP>(em->createEntity())) << "gameplay entity " << i;
}

TEST_F(ParticleTick, AnEmptyStoreIsFine) {
    for (int call = 0; call < 7; ++call) particles().tick(*em, 0.016f);
    EXPECT_EQ(em->entityCount(), 0u);
}

} // namespace
