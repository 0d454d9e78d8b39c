/*
 * Runs each ParticleSYS spawn recipe with ScriptedEffectRandom installed as the IEffectRandom
 * service, so every draw lands at its lowest or its highest end, and inspects the one emitter the
 * recipe leaves in a fresh store. recipes() tables, for each recipe, the kind, the live count, the
 * measured Bound ranges and the colours expected at both ends. onlyEmitter and liveParticles pull
 * out that emitter and its live slots for comparison. Further cases check where emitters stand, a
 * beam whose ends coincide, confusion stars that take no draws, and boost dust scaled by speed and
 * by broken velocities. Others check that speed is measured rather than read from vec3D's length
 * cache, and the boost aura's speed and time thresholds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// P has three distinct, non-zero coordinates, so a recipe that swaps or drops an axis misses the
// expected values.
const vec3 P{1.0f, 2.0f, 3.0f};
constexpr float TOLERANCE = 1e-4f;

// The systems singleton is reached through a const reference, so these tests call only its const
// members.
const ParticleSYS& particles() { return ParticleSYS::instance(); }

// A store with a match's reservation of records: effects keep their margins from it.
std::unique_ptr<Store> matchStore() { return std::make_unique<Store>(1000); }

// Length in the x–y plane, leaving out z, which these tests treat as height; e.g. a velocity (3,
// 4, 9) has horizontal 5.
float horizontal(const vec3& v) { return std::hypot(v.x, v.y); }

// The one emitter a recipe made.
const Entity& onlyEmitter(const Store& em) {
    // Visits every entity with both a ParticleCMP and a TransformCMP, counting them and
    // remembering the last one met; a recipe that made two emitters fails the count check.
    const Entity* found = nullptr;
    int emitters = 0;
    em.foreach<vexil::TypeList<ParticleCMP, TransformCMP>>([&](const Entity& e, const ParticleCMP&, const TransformCMP&) {
        found = &e;
        ++emitters;
    });
    EXPECT_EQ(emitters, 1);
    return *found;
}

// Copies the live particles in slot order, so tests that index the result (stars[i], live[16])
// rely on the recipe filling slots in that order.
std::vector<Particle> liveParticles(const Store& em, const Entity& e) {
    std::vector<Particle> live;
    for (const Particle& p : em.getComponent<ParticleCMP>(e).particles)
        if (p.alive) live.push_back(p);
    return live;
}

// One quantity of a particle and the value it must take at the lowest and at the highest draws.
struct Bound {
    std::string what;
    // measure reads one quantity from a particle. lowest and highest are the values expected when
    // every draw is at its lowest or its highest end, so lowest may be the larger number, as with
    // a falling speed.
    std::function<float(const Particle&)> measure;
    float lowest;
    float highest;
};

Bound life(float lo, float hi) { return {"life", [](const Particle& p) { return p.life; }, lo, hi}; }
Bound size(float lo, float hi) { return {"size", [](const Particle& p) { return p.size; }, lo, hi}; }
Bound groundSpeed(float lo, float hi) { return {"ground speed", [](const Particle& p) { return horizontal(p.velocity); }, lo, hi}; }
Bound rise(float lo, float hi) { return {"vertical speed", [](const Particle& p) { return p.velocity.z; }, lo, hi}; }
// Spread and height are measured from P, so they only suit recipes spawned at P; recipes placed
// elsewhere use axis instead.
Bound spread(float lo, float hi) { return {"distance from the point", [](const Particle& p) { return horizontal(p.position - P); }, lo, hi}; }
Bound height(float lo, float hi) { return {"height over the point", [](const Particle& p) { return p.position.z - P.z; }, lo, hi}; }
Bound axis(const char* what, float vec3::*coordinate, bool ofVelocity, float lo, float hi) {
    // The coordinate is a pointer to member chosen by the caller, e.g. &vec3::x with ofVelocity
    // true reads p.velocity.x. Both are captured by value because the lambda outlives this call.
    return {what, [=](const Particle& p) { return (ofVelocity ? p.velocity : p.position).*coordinate; }, lo, hi};
}
// Colour channels are integers; the cast lets green share the float comparison with the other
// bounds.
Bound green(float lo, float hi) { return {"green", [](const Particle& p) { return static_cast<float>(p.color.g); }, lo, hi}; }

struct RecipeCase {
    std::string name;
    std::function<void(Store&)> spawn;
    ParticleType kind;
    // count is the number of live particles the recipe must make, expected in slots 0 to count -
    // 1.
    int count;
    std::vector<Bound> bounds;
    // Only red, green and blue of these colours are checked; alpha is ignored.
    vexil::color lowestColour;
    vexil::color highestColour;
};

std::vector<RecipeCase> recipes() {
    const auto& s = particles();
    using T = ParticleType;
    // Each entry lists the expected kind, count, bounds and colours at the lowest and highest
    // draws. A range whose highest is below its lowest, like rain's vertical speed from -35 to
    // -44.9, means the quantity falls as the draws rise.
    return {
        {"hit", [&](Store& em) { s.spawnHitEffect(em, P); }, T::Sparks, 16,
         {life(0.35f, 0.49f), groundSpeed(2.5f, 5.4f), rise(0.5f, 2.4f), size(0.1f, 0.21f), spread(0, 0)},
         {255, 50, 50, 255}, {255, 80, 150, 255}},
        {"item pickup", [&](Store& em) { s.spawnItemPickupEffect(em, P); }, T::ItemPickup, 24,
         {life(0.5f, 0.74f), groundSpeed(3.0f, 6.9f), rise(5.0f, 9.9f), size(0.2f, 0.34f)},
         {255, 230, 50, 255}, {255, 230, 50, 255}},
        {"dash burst", [&](Store& em) { s.spawnDashBurst(em, P); }, T::DashBurst, 18,
         {life(0.25f, 0.39f), groundSpeed(2.0f, 5.4f), rise(0.2f, 1.6f), size(0.09f, 0.18f)},
         {60, 140, 255, 255}, {200, 230, 255, 255}},
        {"swap burst", [&](Store& em) { s.spawnPositionSwapBurst(em, P); }, T::PositionSwapBurst, 18,
         {life(0.3f, 0.49f), groundSpeed(2.5f, 5.4f), rise(0.3f, 2.2f), size(0.1f, 0.19f)},
         {180, 60, 255, 255}, {255, 150, 255, 255}},
        {"hit given", [&](Store& em) { s.spawnHitGivenEffect(em, P); }, T::HitGiven, 24,
         {life(0.4f, 0.59f), groundSpeed(5.0f, 9.9f), rise(2.0f, 5.9f), size(0.15f, 0.29f)},
         {255, 230, 100, 255}, {255, 150, 0, 255}},
        {"hit received", [&](Store& em) { s.spawnHitReceivedEffect(em, P); }, T::HitReceived, 24,
         {life(0.5f, 0.74f), groundSpeed(4.0f, 7.9f), rise(1.0f, 3.9f), size(0.18f, 0.37f)},
         {255, 30, 30, 255}, {150, 0, 0, 255}},
        {"spring", [&](Store& em) { s.spawnSpringEffect(em, P); }, T::SpringEffect, 16,
         {life(0.4f, 0.59f), spread(0.2f, 0.2f), groundSpeed(1.0f, 2.9f), rise(3.0f, 6.9f), size(0.1f, 0.19f)},
         {100, 200, 255, 255}, {200, 240, 255, 255}},
        {"scarecrow", [&](Store& em) { s.spawnScarecrowExplosion(em, P); }, T::ScarecrowExplosion, 20,
         {life(0.5f, 0.79f), spread(0.3f, 0.3f), groundSpeed(2.0f, 4.9f), rise(1.5f, 5.4f), size(0.12f, 0.23f)},
         {139, 90, 43, 255}, {160, 82, 45, 255}},
        {"knock-back aura", [&](Store& em) { s.spawnKnockbackAura(em, P); }, T::KnockbackAura, 5,
         {life(0.5f, 0.64f), spread(0.55f, 0.79f), height(0.3f, 0.89f), groundSpeed(1, 1), rise(0.3f, 0.39f), size(0.09f, 0.14f)},
         {255, 120, 0, 255}, {255, 140, 20, 255}},
        {"shield aura", [&](Store& em) { s.spawnShieldAura(em, P); }, T::ShieldAura, 6,
         {life(0.5f, 0.64f), spread(0.7f, 0.89f), height(0.3f, 0.89f), groundSpeed(1, 1), rise(0.2f, 0.29f), size(0.09f, 0.14f)},
         {180, 210, 255, 255}, {220, 240, 255, 255}},
        {"regeneration aura", [&](Store& em) { s.spawnHealthRegenAura(em, P); }, T::HealthRegenAura, 5,
         {life(0.6f, 0.79f), spread(0.5f, 0.79f), height(0.0f, 0.79f), groundSpeed(0.8f, 0.8f), rise(0.5f, 0.59f), size(0.08f, 0.13f)},
         {50, 220, 50, 255}, {200, 255, 100, 255}},
        {"item sparks", [&](Store& em) { s.spawnItemSparks(em, P); }, T::Sparks, 2,
         {life(0.2f, 0.65f), axis("vx", &vec3::x, true, -2.0f, 1.96f), axis("vy", &vec3::y, true, -2.0f, 1.96f), rise(1.0f, 5.95f),
          size(0.05f, 0.14f), green(100, 199), spread(0, 0)},
         {255, 100, 0, 255}, {255, 199, 0, 255}},
        {"swap beam", [&](Store& em) { s.spawnSwapBeam(em, P); }, T::SwapBeam, 24,
         {life(1, 1), spread(0.0f, 1.4f), rise(15, 34), groundSpeed(0, 0), size(0.3f, 0.39f), height(0, 0)},
         {180, 60, 255, 255}, {180, 60, 255, 255}},
        {"dash preview", [&](Store& em) { s.spawnDashPreview(em, P); }, T::DashPreview, 5,
         {life(0.1f, 0.1f), spread(0.8f, 0.8f), height(0.0f, 2.9f), rise(2, 2), size(0.15f, 0.15f)},
         {60, 140, 255, 255}, {60, 140, 255, 255}},
        {"rain", [&](Store& em) { s.spawnRainDropChunk(em); }, T::RainDrop, 24,
         {life(1.5f, 1.5f), axis("x", &vec3::x, false, -50.0f, 49.9f), axis("y", &vec3::y, false, -50.0f, 49.9f),
          axis("z", &vec3::z, false, 25.0f, 34.9f), axis("vx", &vec3::x, true, -2.0f, -1.1f), axis("vy", &vec3::y, true, -5.0f, -3.1f),
          rise(-35.0f, -44.9f), size(0.15f, 0.15f)},
         {180, 200, 255, 255}, {180, 200, 255, 255}},
        // Heading 0: forward is +x, left is +y.
        {"speed pulse", [&](Store& em) { s.spawnBoostSpeedPulse(em, P, 0.0f); }, T::BoostSpeedPulse, 4,
         {life(0.12f, 0.19f), axis("x", &vec3::x, false, P.x, P.x + 0.276f), axis("y", &vec3::y, false, P.y - 1.2f, P.y + 0.696168f),
          height(-0.25f, 0.24f), axis("vx", &vec3::x, true, -3.0f, -5.4f), rise(0, 0), size(0.09f, 0.15f)},
         {255, 220, 0, 255}, {255, 200, 50, 255}},
        // Angle 0: the lance flies along +x.
        {"lance trail", [&](Store& em) { s.spawnLanceTrail(em, P, 0.0f); }, T::LanceTrail, 4,
         {life(0.15f, 0.24f), axis("x", &vec3::x, false, P.x, P.x - 0.19f), axis("y", &vec3::y, false, P.y - 0.15f, P.y + 0.147f),
          height(-0.1f, 0.09f), axis("vx", &vec3::x, true, -0.6f, -1.31f), axis("vy", &vec3::y, true, -0.1f, 0.09f), rise(0, 0),
          size(0.06f, 0.1f)},
         {200, 200, 220, 255}, {220, 220, 240, 255}},
        // Along +x over 1000 units: the side direction is +y and the beam drifts towards +x.
        {"control-loss beam", [&](Store& em) { s.spawnControlLossBeam(em, {0, 0, 0}, {1000, 0, 0}); }, T::ControlLossBeam, 20,
         {life(0.45f, 0.59f), axis("vx", &vec3::x, true, 1.5f, 2.4f), axis("vy", &vec3::y, true, -0.1f, 0.095f),
          axis("y", &vec3::y, false, -0.06f, 0.057f), size(0.07f, 0.12f)},
         {255, 30, 30, 255}, {255, 0, 50, 255}},
        {"boot-kick beam", [&](Store& em) { s.spawnBootKickBeam(em, {0, 0, 0}, {1000, 0, 0}); }, T::BootKickBeam, 20,
         {life(0.4f, 0.54f), axis("vx", &vec3::x, true, 2.0f, 3.4f), size(0.08f, 0.13f)},
         {255, 80, 0, 255}, {255, 20, 20, 255}},
        // At speed 30 along +x: k = 1, 20 particles.
        {"boost pulse", [&](Store& em) { s.spawnBoostPulse(em, P, {30, 0, 0}); }, T::BoostPulse, 20,
         {life(0.2f, 0.49f), axis("y", &vec3::y, false, P.y - 1.0f, P.y + 0.98f), height(-0.8f, -0.8f),
          axis("vx", &vec3::x, true, -1.5f, -4.4f), rise(2.5f, 7.4f), size(0.02f, 0.059f)},
         {140, 100, 70, 255}, {100, 95, 85, 255}},
    };
}

// Every recipe, with every draw at its lowest and then at its highest value, makes one emitter of
// its kind whose live particles take exactly the ends of the stated ranges.
TEST(ParticleRecipes, EveryRecipeSpansItsStatedRangesAtTheExtremesOfItsDraws) {
    // The whole table runs twice, once with every draw at its lowest end and once at its highest.
    for (const auto mode : {ScriptedEffectRandom::Lowest, ScriptedEffectRandom::Highest}) {
        const bool lowest = mode == ScriptedEffectRandom::Lowest;
        for (const RecipeCase& recipe : recipes()) {
            SCOPED_TRACE(recipe.name + (lowest ? " at the lowest draws" : " at the highest draws"));
            // A new scripted source per recipe means every recipe begins from the same script, and
            // the seam holding it lasts only for this iteration.
            ScriptedEffectRandom random{mode};
            vexil::ScopedService<IEffectRandom> seam{random};
            auto em = matchStore();
            recipe.spawn(*em);

            const Entity& emitter = onlyEmitter(*em);
            const ParticleCMP& component = em->getComponent<ParticleCMP>(emitter);
            EXPECT_EQ(component.kind, recipe.kind);
            EXPECT_TRUE(component.active);
            const auto live = liveParticles(*em, emitter);
            // ASSERT leaves the whole test on a wrong count, so the recipes after this one in the
            // table are not checked on that run.
            ASSERT_EQ(static_cast<int>(live.size()), recipe.count);
            // Together with the count, this shows that the live particles fill the leading slots
            // and nothing lies beyond them.
            for (int slot = recipe.count; slot < static_cast<int>(ParticleCMP::MAX_PARTICLES); ++slot)
                EXPECT_FALSE(component.particles[slot].alive) << "slot " << slot << " stays dead";
            for (const Particle& p : live) {
                // Every new particle starts with its whole life left.
                EXPECT_EQ(p.life, p.maxLife);
                for (const Bound& bound : recipe.bounds)
                    EXPECT_NEAR(bound.measure(p), lowest ? bound.lowest : bound.highest, TOLERANCE) << bound.what;
                // Colours follow the mode too: the lowest colour is the one the lowest draws make.
                const vexil::color expected = lowest ? recipe.lowestColour : recipe.highestColour;
                EXPECT_EQ((std::vector<int>{p.color.r, p.color.g, p.color.b}), (std::vector<int>{expected.r, expected.g, expected.b}));
                // The sum of the six components is NaN if any one of them is NaN, so one check
                // covers them all.
                EXPECT_FALSE(std::isnan(p.position.x + p.position.y + p.position.z + p.velocity.x + p.velocity.y + p.velocity.z));
                EXPECT_EQ(p.position.lengthValid, false) << "the length cache is left as the wire layout expects";
                EXPECT_EQ(p.velocity.lengthValid, false);
            }
        }
    }
}

TEST(ParticleRecipes, EmittersStandWhereTheirRecipeSays) {
    ScriptedEffectRandom random;
    vexil::ScopedService<IEffectRandom> seam{random};
    // The dust case expects z = 3 - 0.8 = 2.2, the point lowered to the ground beneath it.
    const struct {
        const char* name;
        std::function<void(Store&)> spawn;
        TransformCMP at;
    } cases[] = {
        {"a burst stands at its point", [](Store& em) { particles().spawnHitEffect(em, P); }, {1, 2, 3}},
        {"rain stands at the origin", [](Store& em) { particles().spawnRainDropChunk(em); }, {0, 0, 0}},
        {"a beam stands at its start", [](Store& em) { particles().spawnBootKickBeam(em, {4, 5, 6}, {9, 9, 9}); }, {4, 5, 6}},
        {"dust stands on the ground below the point", [](Store& em) { particles().spawnBoostPulse(em, P, {1, 0, 0}); }, {1, 2, 2.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto em = matchStore();
        c.spawn(*em);
        // Each case's single emitter is read through onlyEmitter, which also checks that no second
        // one was made.
        const TransformCMP& t = em->getComponent<TransformCMP>(onlyEmitter(*em));
        EXPECT_NEAR(t.x, c.at.x, TOLERANCE);
        EXPECT_NEAR(t.y, c.at.y, TOLERANCE);
        EXPECT_NEAR(t.z, c.at.z, TOLERANCE);
    }
}

TEST(ParticleRecipes, BeamKeepsItsEndAndCoincidingEndsScatterOnlyInHeight) {
    ScriptedEffectRandom random{ScriptedEffectRandom::Highest};
    vexil::ScopedService<IEffectRandom> seam{random};
    auto em = matchStore();
    // With both ends at P there is no direction; the emitter still records P as its target, and
    // the particles stay at P except in height.
    particles().spawnControlLossBeam(*em, P, P);
    const ParticleCMP& beam = em->getComponent<ParticleCMP>(onlyEmitter(*em));
    EXPECT_EQ(beam.target, P);
    for (const Particle& p : liveParticles(*em, onlyEmitter(*em))) {
        EXPECT_FLOAT_EQ(p.position.x, P.x);
        EXPECT_FLOAT_EQ(p.position.y, P.y);
        // At the highest draws the height offset is 0.2 x 0.19 = 0.038 above P.z.
        EXPECT_NEAR(p.position.z, P.z + 0.2f * 0.19f, TOLERANCE);
        // Exact zero: coinciding ends must give no sideways motion at all, not merely a small one.
        EXPECT_EQ(horizontal(p.velocity), 0.0f);
    }
}

TEST(ParticleRecipes, ConfusionStarsCircleAboveTheKnightWithoutDrawing) {
    ScriptedEffectRandom random;
    vexil::ScopedService<IEffectRandom> seam{random};
    auto em = matchStore();
    particles().spawnConfusionStar(*em, P, 0.0f);
    // No draw is taken at all, so the stars' layout depends only on the point and the third
    // argument.
    EXPECT_EQ(random.draws(), 0u);
    const auto stars = liveParticles(*em, onlyEmitter(*em));
    ASSERT_EQ(stars.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // 2.0944 is about 2π/3, so the three stars sit a third of a turn apart on a circle of
        // radius 0.6, and their height bobs by 0.15 sin(i).
        const float b = 2.0944f * static_cast<float>(i);
        EXPECT_NEAR(stars[i].position.x, P.x + 0.6f * std::cos(b), TOLERANCE);
        EXPECT_NEAR(stars[i].position.y, P.y + 0.6f * std::sin(b), TOLERANCE);
        EXPECT_NEAR(stars[i].position.z, P.z + 2.4f + 0.15f * std::sin(static_cast<float>(i)), TOLERANCE);
        EXPECT_EQ(stars[i].velocity, vec3{});
        EXPECT_FLOAT_EQ(stars[i].life, 0.2f);
    }
}

// The dust's count and scale follow the speed: k = speed / 30 within [0.4, 2.5], 20 k particles up to 24.
TEST(ParticleRecipes, BoostPulseCountsAndScalesBySpeed) {
    // Worked from the rule above: speed 15 gives k = 0.5 and 10 particles; 12 gives the floor 0.4
    // and 8; 36 gives 1.2, whose 24 particles reach the cap; 200 stops at k = 2.5.
    const struct {
        float speed;
        int count;
        float k;
    } cases[] = {{0, 8, 0.4f}, {5, 8, 0.4f}, {12, 8, 0.4f}, {15, 10, 0.5f}, {30, 20, 1.0f},
                 {36, 24, 1.2f}, {60, 24, 2.0f}, {75, 24, 2.5f}, {200, 24, 2.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        ScriptedEffectRandom random;
        vexil::ScopedService<IEffectRandom> seam{random};
        auto em = matchStore();
        // The velocity (0.6 s, -0.8 s, 0) has length exactly s, since 0.36 + 0.64 = 1, and points
        // off both axes, so the speed must come from the whole horizontal vector.
        particles().spawnBoostPulse(*em, P, {0.6f * c.speed, -0.8f * c.speed, 0});
        const auto dust = liveParticles(*em, onlyEmitter(*em));
        ASSERT_EQ(static_cast<int>(dust.size()), c.count);
        // The first particle is enough, because these three values are checked only for their
        // scaling by k.
        EXPECT_NEAR(dust.front().life, 0.2f * c.k, TOLERANCE) << "life scales by k";
        EXPECT_NEAR(dust.front().size, 0.02f * c.k, TOLERANCE) << "size scales by k";
        EXPECT_NEAR(dust.front().velocity.z, 2.5f * c.k, TOLERANCE);
    }
}

// A couched lance at a standstill (or a velocity that is no number) throws dust straight up where
// the knight stands; nothing becomes NaN.
TEST(ParticleRecipes, BoostPulseAtAStandstillRisesInPlace) {
    // Zero, NaN and infinite velocities all expect the standstill result: eight particles, the
    // floor count at k = 0.4.
    for (const vec3 velocity : {vec3{0, 0, 0}, vec3{NAN, 0, 0}, vec3{INFINITY, 1, 0}}) {
        ScriptedEffectRandom random{ScriptedEffectRandom::Highest};
        vexil::ScopedService<IEffectRandom> seam{random};
        auto em = matchStore();
        particles().spawnBoostPulse(*em, P, velocity);
        const auto dust = liveParticles(*em, onlyEmitter(*em));
        ASSERT_EQ(dust.size(), 8u);
        for (const Particle& p : dust) {
            // Exact equality: the dust starts at P lowered by 0.8, with no offset along a heading,
            // since none exists.
            EXPECT_EQ(p.position, (vec3{P.x, P.y, P.z - 0.8f}));
            EXPECT_EQ(p.velocity.x, 0.0f);
            EXPECT_EQ(p.velocity.y, 0.0f);
            // 7.4 is the highest draw's rise before scaling; k = 0.4 scales it to 2.96.
            EXPECT_NEAR(p.velocity.z, 7.4f * 0.4f, TOLERANCE);
        }
    }
}

// vec3D's length cache is wire layout, never a length: the recipes measure velocities themselves.
TEST(ParticleRecipes, SpeedIsMeasuredNotReadFromTheLengthCache) {
    ScriptedEffectRandom random;
    vexil::ScopedService<IEffectRandom> seam{random};
    auto em = matchStore();
    vec3 velocity{30, 0, 0};
    // A cache claiming length 0 would give the floor count of 8. Expecting 20 (speed 30, k = 1)
    // shows the speed was computed from the components.
    velocity.cachedLength = 0.0f;
    velocity.lengthValid = true;
    particles().spawnBoostPulse(*em, P, velocity);
    EXPECT_EQ(liveParticles(*em, onlyEmitter(*em)).size(), 20u);
    EXPECT_TRUE(velocity.lengthValid) << "the caller's vector is left as it was";
}

// The aura needs a speed of 1.5; at speed 20 (k = 1) the aura emitter waits for more than 0.012 s
// and the stream for more than 0.01 s. The timers are shared and never reset: a long step first
// spends whatever they held.
TEST(ParticleRecipes, BoostAuraFollowsItsSpeedAndTimeThresholds) {
    ScriptedEffectRandom random;
    vexil::ScopedService<IEffectRandom> seam{random};
    auto em = matchStore();
    Entity& knight = em->createEntity();
    em->addComponent<TransformCMP>(knight, TransformCMP{5, 6, 1});
    const std::uint64_t knightId = knight.id;
    const auto count = [&](ParticleType kind) {
        int n = 0;
        em->foreach<vexil::TypeList<ParticleCMP>>([&](Entity&, ParticleCMP& p) { n += p.kind == kind ? 1 : 0; });
        return n;
    };
    // Each call passes the velocity and the time step straight to updateBoostAura for the knight
    // at (5, 6, 1).
    const auto aura = [&](const vec3& v, float dt) { particles().updateBoostAura(*em, *em->getEntityById(knightId), v, dt); };

    aura({1.4f, 0, 0}, 1.0f);
    // Below the threshold no ParticleCMP exists at all, not even an empty emitter.
    EXPECT_EQ(em->componentCount<ParticleCMP>(), 0u) << "below speed 1.5 nothing happens";

    // A step of a whole second passes both waits, so one aura and one stream appear.
    aura({20, 0, 0}, 1.0f);
    EXPECT_EQ(count(ParticleType::BoostAura), 1);
    EXPECT_EQ(count(ParticleType::BoostStream), 1);

    aura({20, 0, 0}, 0.012f);
    EXPECT_EQ(count(ParticleType::BoostAura), 1) << "0.012 s is not more than 0.012 s";
    EXPECT_EQ(count(ParticleType::BoostStream), 2);

    // The aura's two short steps add up to 0.0125, more than 0.012, so a second aura appears while
    // the stream count stays at 2.
    aura({20, 0, 0}, 0.0005f);
    EXPECT_EQ(count(ParticleType::BoostAura), 2);
    EXPECT_EQ(count(ParticleType::BoostStream), 2);

    // The aura's streaks: 16 at the knight's position scaled by k, then the 4 white core particles.
    Entity* last = nullptr;
    // last ends at the final BoostAura emitter the iteration meets, and the checks below expect it
    // to hold 20 live particles.
    em->foreach<vexil::TypeList<ParticleCMP>>([&](Entity& e, ParticleCMP& p) {
        if (p.kind == ParticleType::BoostAura) last = &e;
    });
    const auto live = liveParticles(*em, *last);
    ASSERT_EQ(live.size(), 20u);
    EXPECT_NEAR(live[0].position.x, 5.0f + 0.2f * std::cos(-1.8f) + 0.45f, TOLERANCE);
    EXPECT_EQ(live[0].color, (vexil::color{200, 255, 255, 255}));
    EXPECT_EQ(live[1].color, (vexil::color{0, 255, 255, 255}));
    // Index 16 is the first of the four white core particles that follow the 16 streaks; its x
    // speed of 20 matches the velocity passed in.
    EXPECT_EQ(live[16].color, (vexil::color{255, 255, 255, 255}));
    EXPECT_NEAR(live[16].size, 0.4f, TOLERANCE);
    EXPECT_NEAR(live[16].velocity.x, 20.0f, TOLERANCE);
}

} // namespace
