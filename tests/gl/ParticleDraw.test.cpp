#include <gtest/gtest.h>

#include <glad/gl.h>

#include <memory>
#include <vector>

#include "Graphics/ResourceManager.hpp"
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "support/GlTestWindow.hpp"
#include "support/RecordingRenderer.hpp"
#include "systems/ParticleSYS.hpp"

namespace {

using vec3 = vexil::vec3D<float>;
using Store = vexil::EntityManager;

const vexil::color background{20, 30, 40, 255};
// Render space: looking down at the ground around the origin from the front.
const vexil::Camera camera{{0.0f, 6.0f, 14.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 45.0f};

// The whole back buffer in one read.
std::vector<vexil::color> screenPixels(const OpenGLRenderer& r) {
    std::vector<vexil::color> pixels(static_cast<std::size_t>(r.getScreenWidth()) * static_cast<std::size_t>(r.getScreenHeight()));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, r.getScreenWidth(), r.getScreenHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Plays recorded spheres, cubes and 3D lines back on a renderer.
void replay(const IRenderer& r, const std::vector<RecordedCall>& calls) {
    for (const RecordedCall& c : calls) {
        const auto& n = c.numbers;
        if (c.op == "drawSphere") r.drawSphere({n[0], n[1], n[2]}, n[3], c.colour);
        else if (c.op == "drawCube") r.drawCube({n[0], n[1], n[2]}, n[3], n[4], n[5], c.colour);
        else if (c.op == "drawLine3D") r.drawLine3D({n[0], n[1], n[2]}, {n[3], n[4], n[5]}, c.colour);
    }
}

TEST(ParticleDrawGL, ASparkShowsWhereItsWorldPointProjects) {
    OpenGLRenderer& r = glTestRenderer();
    auto em = std::make_unique<Store>(1000);
    auto& emitter = em->createEntity();
    em->addComponent<TransformCMP>(emitter, TransformCMP{2, -1, 1});
    ParticleCMP sparks;
    Particle& spark = sparks.particles[0];
    spark.position = {2.0f, -1.0f, 1.0f}; // world, z up
    spark.color = {255, 50, 50, 255};
    spark.size = 0.3f;
    spark.life = spark.maxLife = 0.4f;
    spark.alive = true;
    em->addComponent<ParticleCMP>(emitter, sparks);

    const vexil::vec2D<float> at = r.getWorldToScreen({2.0f, 1.0f, -1.0f}, camera); // drawn at (x, z, y)
    r.clearBackground(background);
    r.beginMode3D(camera);
    ParticleSYS::instance().draw(*em);
    r.endMode3D();

    EXPECT_EQ(readPixel(static_cast<int>(at.x), static_cast<int>(at.y)), (vexil::color{255, 50, 50, 255}));
    const vexil::vec2D<float> elsewhere = r.getWorldToScreen({-2.0f, 1.0f, -1.0f}, camera);
    EXPECT_EQ(readPixel(static_cast<int>(elsewhere.x), static_cast<int>(elsewhere.y)), background);
}

// Every kind of effect, part-way through its life, drawn shape by shape and then as one batch:
// the two pictures are the same to the last pixel.
TEST(ParticleDrawGL, ABatchDrawsTheSamePixelsAsShapesOneByOne) {
    OpenGLRenderer& r = glTestRenderer();
    auto em = std::make_unique<Store>(1000);
    const ParticleSYS& particles = ParticleSYS::instance();
    particles.spawnHitEffect(*em, {-3, 0, 1});
    particles.spawnHitGivenEffect(*em, {-1, 1, 1.5f});
    particles.spawnItemPickupEffect(*em, {1, 0, 1});
    particles.spawnShieldAura(*em, {3, -1, 0});
    particles.spawnScarecrowExplosion(*em, {0, -2, 0.5f});
    particles.spawnControlLossBeam(*em, {-4, 2, 1}, {4, 2, 1});
    particles.spawnDashBurst(*em, {2, 1, 0.5f});
    particles.spawnSwapBeam(*em, {-2, -1, 0});
    particles.spawnBoostPulse(*em, {0, 0, 1.0f}, {20, 5, 0});
    particles.spawnConfusionStar(*em, {1, 2, 0}, 0.3f);
    particles.spawnLanceTrail(*em, {0, 3, 1}, 0.5f);
    for (int frame = 0; frame < 4; ++frame) particles.tick(*em, 1.0f / 60.0f);
    for (int chunk = 0; chunk < 3; ++chunk) particles.spawnRainDropChunk(*em); // mostly above the view, some streaks in it

    RecordingRenderer recorder;
    {
        vexil::ScopedService<IRenderer> seam{recorder};
        particles.draw(*em);
    }
    const auto calls = recorder.calls();
    ASSERT_GT(calls.size(), 300u);

    // The unit shapes are loaded before either picture, so that both are taken alike: in a test
    // program whose window has just opened, a first load in the middle of a frame changes that
    // frame, whichever path draws it.
    for (const auto path : vexil::ResourceManager::unitShapes) vexil::ResourceManager::instance().getModel(path);
    r.clearBackground(background);
    r.beginMode3D(camera);
    replay(r, calls);
    r.endMode3D();
    const auto oneByOne = screenPixels(r);

    r.clearBackground(background);
    r.beginMode3D(camera);
    r.beginShapeBatch();
    replay(r, calls);
    r.endShapeBatch();
    r.endMode3D();
    const auto batched = screenPixels(r);

    int drawn = 0, different = 0;
    for (std::size_t i = 0; i < oneByOne.size(); ++i) {
        drawn += oneByOne[i] == background ? 0 : 1;
        different += oneByOne[i] == batched[i] ? 0 : 1;
    }
    EXPECT_GT(drawn, 2000) << "the scene is really on screen";
    EXPECT_EQ(different, 0);

    std::size_t kindChanges = 0;
    for (std::size_t i = 1; i < calls.size(); ++i) kindChanges += calls[i].op != calls[i - 1].op ? 1 : 0;
    EXPECT_LT(r.shapeBatch.drawsOfLastFlush() * 2, kindChanges) << "not a draw per change of shape";
}

// Translucent spheres, cubes and lines piled on one spot, alternating: every one may blend over
// the one before, so the batch has to keep them in order, and still gives the same pixels.
TEST(ParticleDrawGL, ShapesPiledOnOneSpotKeepTheirOrderInABatch) {
    OpenGLRenderer& r = glTestRenderer();
    for (const auto path : vexil::ResourceManager::unitShapes) vexil::ResourceManager::instance().getModel(path);
    const auto pile = [&] {
        for (int i = 0; i < 30; ++i) {
            const float f = static_cast<float>(i) * 0.03f;
            const vexil::color colour{static_cast<std::uint8_t>(40 + 7 * i), static_cast<std::uint8_t>(250 - 5 * i), 90, 120};
            if (i % 3 == 0) r.drawSphere({f, 1.0f, 0.0f}, 0.8f, colour);
            else if (i % 3 == 1) r.drawCube({-f, 1.2f, 0.2f}, 0.9f, 0.7f, 0.9f, colour);
            else r.drawLine3D({-1.5f, 0.5f + f, 0.5f}, {1.5f, 1.5f - f, 0.5f}, colour);
        }
    };
    r.clearBackground(background);
    r.beginMode3D(camera);
    pile();
    r.endMode3D();
    const auto oneByOne = screenPixels(r);

    r.clearBackground(background);
    r.beginMode3D(camera);
    r.beginShapeBatch();
    pile();
    r.endShapeBatch();
    r.endMode3D();
    const auto batched = screenPixels(r);

    int different = 0;
    for (std::size_t i = 0; i < oneByOne.size(); ++i) different += oneByOne[i] == batched[i] ? 0 : 1;
    EXPECT_EQ(different, 0);
}

} // namespace
