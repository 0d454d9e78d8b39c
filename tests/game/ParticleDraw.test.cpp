/*
 * Drives ParticleSYS::draw over small stores with a RecordingRenderer installed as the IRenderer
 * service, then reads back each recorded op, its numbers and its colour. The fixture's emitter
 * helper puts one ParticleCMP of a chosen kind on an entity and copies the given particles into
 * its leading slots. Tests replace the store and clear the recording between draws, so each check
 * sees only its own calls. The cases cover each kind's shape sequence and alphas, where shapes
 * land in render space and how big they are, and the skipping of dead particles.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "support/RecordingRenderer.hpp"
#include "systems/ParticleSYS.hpp"

namespace {

using vec3 = vexil::vec3D<float>;
using Store = vexil::EntityManager;
using Entity = Store::EntityNew;

// ORANGE has full alpha, so any alpha below 255 in a recording comes from the particle's fade or a
// glow's share, never from the colour itself.
constexpr vexil::color ORANGE{250, 100, 10, 255};

class ParticleDraw : public ::testing::Test {
protected:
    RecordingRenderer renderer;
    // Members are built in declaration order and destroyed in reverse, so the seam is installed
    // after the renderer exists and removed before it goes.
    vexil::ScopedService<IRenderer> seam{renderer};
    std::unique_ptr<Store> em = std::make_unique<Store>(16);

    void emitter(ParticleType kind, std::vector<Particle> live) {
        Entity& e = em->createEntity();
        // Putting the emitter far off lets the expected coordinates show that shapes are placed by
        // each particle's own position.
        em->addComponent<TransformCMP>(e, TransformCMP{100, 100, 100}); // not where anything is drawn
        ParticleCMP component;
        component.kind = kind;
        // Fills the leading slots in order; live must not hold more particles than the component
        // has slots.
        for (std::size_t i = 0; i < live.size(); ++i) component.particles[i] = live[i];
        em->addComponent<ParticleCMP>(e, component);
    }
};

// A particle at world (1, 2, 3) moving (10, 0, -20), size 0.5, orange, `life` of 1 s left.
Particle orange(float life) {
    Particle p;
    p.position = {1, 2, 3};
    p.velocity = {10, 0, -20};
    p.size = 0.5f;
    p.color = ORANGE;
    p.life = life;
    p.maxLife = 1.0f;
    p.alive = true;
    return p;
}

// Joins the op names in call order with single spaces, e.g. "drawSphere drawLine3D"; a recording
// with no calls gives an empty string.
std::string shapesOf(const RecordingRenderer& r) {
    std::string shapes;
    for (const RecordedCall& c : r.calls()) shapes += (shapes.empty() ? "" : " ") + c.op;
    return shapes;
}

// Each kind draws its shapes in order; a life ratio of 0.5 shows which tails are strictly above
// their threshold, and the alphas show the fade (255 x 0.5 = 127) and the glows' share of it.
TEST_F(ParticleDraw, EachKindDrawsItsShapesInOrderWithFadedColours) {
    using T = ParticleType;
    // Sparks at life 0.6 and 0.5 bracket its tail threshold. With maxLife 1 the alpha is 255 x
    // life, truncated, so 0.6 gives 153 and 0.4 gives 102, with 30 for ScarecrowExplosion's glow.
    const struct {
        ParticleType kind;
        float life;
        std::string shapes;
        std::vector<int> alphas;
    } cases[] = {
        {T::Sparks, 0.6f, "drawSphere drawLine3D", {153, 153}},
        {T::Sparks, 0.5f, "drawSphere", {127}},
        {T::BoostPulse, 0.5f, "drawCube", {127}},
        {T::BoostSpeedPulse, 0.5f, "drawSphere", {127}},
        {T::ConfusionStar, 0.5f, "drawSphere", {127}},
        {T::ShieldAura, 0.5f, "drawSphere drawSphere", {31, 127}},
        {T::LanceTrail, 0.5f, "drawSphere drawLine3D", {127, 101}},
        {T::SpringEffect, 0.5f, "drawSphere drawSphere", {38, 127}},
        {T::DashBurst, 0.5f, "drawSphere drawSphere drawLine3D", {38, 127, 127}},
        {T::BootKickBeam, 0.5f, "drawSphere drawLine3D", {127, 114}},
        {T::ScarecrowExplosion, 0.5f, "drawSphere drawSphere drawLine3D", {38, 127, 127}},
        {T::ScarecrowExplosion, 0.4f, "drawSphere drawSphere", {30, 102}},
        {T::HitGiven, 0.2f, "drawSphere", {51}},
        {T::HitReceived, 0.5f, "drawSphere drawLine3D", {127, 127}},
        {T::ItemPickup, 0.5f, "drawCube drawCube drawLine3D", {38, 127, 127}},
        {T::RainDrop, 0.5f, "drawLine3D", {127}},
        {T::BoostStream, 1.0f, "drawLine3D", {255}},
        {T::BoostAura, 0.5f, "drawSphere drawSphere drawLine3D", {127, 38, 127}},
        {T::SwapBeam, 0.5f, "drawSphere drawLine3D", {127, 127}},
        {T::DashPreview, 0.5f, "drawSphere drawLine3D", {127, 127}},
    };
    // Each case starts from a new store and an empty recording, so no shapes from an earlier kind
    // are counted.
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + " at life " + std::to_string(c.life));
        em = std::make_unique<Store>(16);
        renderer.clear();
        emitter(c.kind, {orange(c.life)});
        ParticleSYS::instance().draw(*em);
        EXPECT_EQ(shapesOf(renderer), c.shapes);
        std::vector<int> alphas;
        // Alphas are gathered in call order, so each one is matched to the shape at the same
        // position in the string.
        for (const RecordedCall& call : renderer.calls()) alphas.push_back(call.colour.a);
        EXPECT_EQ(alphas, c.alphas);
    }
}

TEST_F(ParticleDraw, ShapesStandAtThePointInRenderSpaceWithTheirSizes) {
    emitter(ParticleType::DashBurst, {orange(1.0f)});
    ParticleSYS::instance().draw(*em);
    const auto& calls = renderer.calls();
    ASSERT_EQ(calls.size(), 3u);
    // World (1, 2, 3) is drawn at (1, 3, 2).
    EXPECT_EQ(calls[0].numbers, (std::vector<float>{1, 3, 2, 1.4f * 0.5f}));
    // At full life the core keeps ORANGE unchanged, while the halo is white at alpha 76.
    EXPECT_EQ(calls[0].colour, (vexil::color{255, 255, 255, 76})) << "a white halo";
    EXPECT_EQ(calls[1].numbers, (std::vector<float>{1, 3, 2, 0.5f}));
    EXPECT_EQ(calls[1].colour, ORANGE);
    // The tail runs 0.06 velocities back: world (1 - 0.6, 2, 3 + 1.2).
    ASSERT_EQ(calls[2].numbers.size(), 6u);
    // A line's numbers hold its two endpoints in render order. Indices 3 to 5 are the tail end, so
    // 4.2 here is the world z and 2 the world y.
    EXPECT_NEAR(calls[2].numbers[3], 0.4f, 1e-5f);
    EXPECT_NEAR(calls[2].numbers[4], 4.2f, 1e-5f);
    EXPECT_NEAR(calls[2].numbers[5], 2.0f, 1e-5f);

    renderer.clear();
    em = std::make_unique<Store>(16);
    emitter(ParticleType::ItemPickup, {orange(1.0f)});
    ParticleSYS::instance().draw(*em);
    // Cubes record their centre and three edge lengths: the first cube is 0.8 on each side, the
    // second the particle's own 0.5.
    EXPECT_EQ(renderer.calls()[0].numbers, (std::vector<float>{1, 3, 2, 0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(renderer.calls()[1].numbers, (std::vector<float>{1, 3, 2, 0.5f, 0.5f, 0.5f}));

    // A rising column's tail hangs straight below it, whatever its drift.
    renderer.clear();
    em = std::make_unique<Store>(16);
    emitter(ParticleType::SwapBeam, {orange(1.0f)});
    ParticleSYS::instance().draw(*em);
    ASSERT_EQ(renderer.calls()[1].numbers.size(), 6u);
    // Render x 1 and render z 2 keep the particle's world x and y although its velocity has x 10,
    // and render y is 3 + 0.05 x 20 = 4.
    EXPECT_EQ(renderer.calls()[1].numbers[3], 1.0f);
    EXPECT_NEAR(renderer.calls()[1].numbers[4], 3.0f + 0.05f * 20.0f, 1e-5f);
    EXPECT_EQ(renderer.calls()[1].numbers[5], 2.0f);
}

// Slot 1 is dead and the second emitter is created later. The x values 1, 2, 3 show the order
// emitters then slots, and three calls in all show that the dead particle drew nothing.
TEST_F(ParticleDraw, OnlyLiveParticlesAreDrawnInEmitterAndSlotOrder) {
    Particle first = orange(1.0f), dead = orange(1.0f), second = orange(1.0f), third = orange(1.0f);
    first.position = {1, 0, 0};
    dead.alive = false;
    second.position = {2, 0, 0};
    third.position = {3, 0, 0};
    emitter(ParticleType::ConfusionStar, {first, dead, second});
    emitter(ParticleType::ConfusionStar, {third});
    ParticleSYS::instance().draw(*em);
    std::vector<float> xs;
    for (const RecordedCall& c : renderer.callsOf("drawSphere")) xs.push_back(c.numbers[0]);
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(renderer.calls().size(), 3u);
}

} // namespace
