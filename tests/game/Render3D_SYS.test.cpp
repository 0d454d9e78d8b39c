/*
 * Tests Render3D_SYS through a recording renderer installed as the IRenderer service. Each test
 * builds knights, mounts, props or items in an entity manager, runs one or more drawing passes
 * through frame(), and then reads back which clip each animator plays, the speed handed to each
 * updateAnimations call, and every drawModelEx call with its position, axis, angle, scale and
 * colour. The recorder advances each animator by the fixed frame time times the speed it is given,
 * so clip times after a number of frames can be predicted exactly. Models come from makeClipModel
 * with named clips of known lengths.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <assimp/scene.h>

#include "Graphics/Animation.hpp"
#include "Graphics/IRenderer.hpp"
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "systems/Render3D_SYS.hpp"
#include "support/ClipModel.hpp"
#include "support/NullRenderer.hpp"
#include "types/Model.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;
using vec3 = vexil::vec3D<float>;

// Both getFrameTime and the recorder's animator step use this value, so every frame moves a clip
// by the same amount and expected clip times are whole multiples of the playback speed.
constexpr float FRAME_TIME = 1.0f / 60.0f;

// Records the 3D calls of the drawing pass; advances animators as the real renderer does.
class RecordingRenderer final : public NullRenderer {
public:
    // One recorded drawModelEx call with its arguments; callIndex places it in the same sequence
    // as the animation updates, so the test can check what came first.
    struct ModelDraw {
        const vexil::ModelNew* model;
        vec3 position;
        vec3 axis;
        float angle;
        vec3 scale;
        vexil::color colour;
        std::size_t callIndex;
    };
    // One recorded updateAnimations call: which animator was advanced, at what speed, and where in
    // the call sequence.
    struct AnimationUpdate {
        const vexil::Animator* animator;
        float speed;
        std::size_t callIndex;
    };

    // Mutable because drawModelEx is a const override, and it must still append. The call counter
    // is shared by draws and updates and is not reset by clear(), so indices keep growing across
    // frames while their order within one frame stays comparable.
    mutable std::vector<ModelDraw> draws;
    std::vector<AnimationUpdate> updates;
    mutable std::size_t calls{0};

    // Called before each pass so that draws and updates hold only the last frame's calls.
    void clear() {
        draws.clear();
        updates.clear();
    }
    // Filters by model address, so the knight and mount models stay apart even though both are
    // built from the same clip list.
    std::vector<ModelDraw> drawsOf(const vexil::ModelNew& model) const {
        std::vector<ModelDraw> result;
        for (const ModelDraw& draw : draws)
            if (draw.model == &model) result.push_back(draw);
        return result;
    }
    // Returns the speeds in call order; the tests expect one entry per animator per frame.
    std::vector<float> speedsOf(const vexil::Animator& animator) const {
        std::vector<float> result;
        for (const AnimationUpdate& update : updates)
            if (update.animator == &animator) result.push_back(update.speed);
        return result;
    }

    // Records the draw with the next call index; draws nothing.
    void drawModelEx(const vexil::ModelNew& model, const vec3& position, const vec3& axis, float angle, const vec3& scale,
                     const vexil::color& colour) const override {
        draws.push_back({&model, position, axis, angle, scale, colour, calls++});
    }
    // Records the speed, then advances by FRAME_TIME times the speed: a prop at speed 1.5 for ten
    // frames ends with currentTime 15.
    void updateAnimations(vexil::Animator& animator, float speed) override {
        updates.push_back({&animator, speed, calls++});
        animator.updateAnimation(FRAME_TIME * speed);
    }
    float getFrameTime() const override { return FRAME_TIME; }
};

// A model without meshes, so it needs no GPU, whose clips have exact lengths: at 60 ticks per
// second a clip's length in frames is its duration in ticks, and one frame at playback speed 1
// advances it by one tick.
constexpr double CHARGE_FRAMES = 30.0;
// Long enough that no looping clip wraps around within the frames any test checks.
constexpr double LOOP_FRAMES = 600.0;

// The returned model must outlive every component that points at it, which is why the fixture and
// tests keep these owning pointers.
std::unique_ptr<vexil::ModelNew> makeModel(const std::vector<ClipSpec>& clips) { return makeClipModel(clips); }

// The clip names the system looks for; Charge is the only short clip, so its handover to Charging
// can be counted in frames. Rider and mount both use this list.
const std::vector<ClipSpec> KNIGHT_CLIPS = {{"Idle", LOOP_FRAMES},         {"Walk", LOOP_FRAMES},
                                            {"JumpAndFall", LOOP_FRAMES},  {"Charge", CHARGE_FRAMES},
                                            {"Charging", LOOP_FRAMES},     {"Dolor34", LOOP_FRAMES},
                                            {"Defeat", LOOP_FRAMES}};

std::string currentClip(const vexil::Animator& animator) {
    return animator.currentAnimation != nullptr ? animator.currentAnimation->name : std::string{"<none>"};
}

// Members are destroyed in reverse order, so the service seam is removed before the renderer it
// points at goes away.
class Render3DTest : public ::testing::Test {
protected:
    std::unique_ptr<vexil::EntityManager> em = std::make_unique<vexil::EntityManager>(64);
    RecordingRenderer renderer;
    vexil::ScopedService<IRenderer> seam{renderer};
    std::unique_ptr<vexil::ModelNew> knightModel = makeModel(KNIGHT_CLIPS);
    std::unique_ptr<vexil::ModelNew> mountModel = makeModel(KNIGHT_CLIPS);

    // Every knight stands at transform (1, 2, 3) with scale 1; the tag decides which side it is
    // on, which the tint and clip tests depend on.
    Entity& addKnight(bool player, vexil::color colour = vexil::White) {
        Entity& entity = em->createEntity();
        if (player)
            entity.addTag<PlayerTag>();
        else
            entity.addTag<AITag>();
        em->addComponent<TransformCMP>(entity, TransformCMP{1.0f, 2.0f, 3.0f});
        em->addComponent<KnightCMP>(entity);
        Model3D_CMP rider{};
        rider.model = knightModel.get();
        rider.scale = 1.0f;
        rider.color = colour;
        em->addComponent<Model3D_CMP>(entity, rider);
        return entity;
    }

    // The mount's heightOffset of 0.1 is what the placement test expects to see taken from the
    // mount's drawn height and added to the rider's.
    Entity& addMountedPlayer() {
        Entity& entity = addKnight(true);
        MountCMP mount{};
        mount.model = mountModel.get();
        mount.clipCount = static_cast<std::int32_t>(mountModel->animations.size());
        mount.heightOffset = 0.1f;
        em->addComponent<MountCMP>(entity, mount);
        return entity;
    }

    // Clearing first means every check after frame() sees only this pass's calls.
    void frame() {
        renderer.clear();
        Render3D_SYS::instance().update(*em, nullptr);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    KnightCMP& knight(const Entity& e) { return em->getComponent<KnightCMP>(e); }
    Model3D_CMP& rider(const Entity& e) { return em->getComponent<Model3D_CMP>(e); }
    MountCMP& mount(const Entity& e) { return em->getComponent<MountCMP>(e); }
};

// Expected rule: a horizontal speed above 0.1 picks Walk, and 0.1 or less picks Idle, for rider
// and mount alike; (0.06, 0.08) has length exactly 0.1 and stays Idle. Each row adds a new player
// and checks only that player's components.
TEST_F(Render3DTest, GroundClipFollowsHorizontalSpeed) {
    struct Case {
        float vx;
        float vy;
        const char* clip;
    };
    const Case cases[] = {{0.0f, 0.0f, "Idle"}, {0.1f, 0.0f, "Idle"}, {0.11f, 0.0f, "Walk"}, {0.0f, -0.5f, "Walk"},
                          {0.06f, 0.08f, "Idle"}}; // length exactly 0.1
    for (const Case& c : cases) {
        Entity& player = addMountedPlayer();
        knight(player).velocity = {c.vx, c.vy};
        frame();
        EXPECT_EQ(currentClip(rider(player).animator), c.clip) << c.vx << ", " << c.vy;
        EXPECT_EQ(currentClip(mount(player).animator), c.clip) << c.vx << ", " << c.vy;
    }
}

// Expected factors: walking plays at speed over 15, held within 0.4 to 2.5 (60 gives 4, held to
// 2.5); charging plays at speed over 35, held within 0.6 to 2.0 (-52.5 gives 1.5 by magnitude, 100
// is held to 2.0). The player is removed after each row so speedsOf finds one update per animator.
TEST_F(Render3DTest, WalkAndChargingPlaybackFollowSpeedWithinClamps) {
    struct Case {
        bool charging;
        float speed;
        float factor;
    };
    const Case cases[] = {{false, 0.0f, 0.4f},  {false, 15.0f, 1.0f}, {false, -30.0f, 2.0f}, {false, 60.0f, 2.5f},
                          {true, 0.0f, 0.6f},   {true, 35.0f, 1.0f},  {true, -52.5f, 1.5f},  {true, 100.0f, 2.0f}};
    for (const Case& c : cases) {
        Entity& player = addMountedPlayer();
        KnightCMP& k = knight(player);
        k.velocity = {1.0f, 0.0f};
        k.speed = c.speed;
        k.charging = c.charging;
        // Skip "Charge": a couch that was already under way continues with "Charging".
        rider(player).wasCharging = c.charging ? 1 : 0;
        mount(player).wasCharging = c.charging ? 1 : 0;
        frame();
        ASSERT_EQ(currentClip(rider(player).animator), c.charging ? "Charging" : "Walk");
        const auto riderSpeeds = renderer.speedsOf(rider(player).animator);
        const auto mountSpeeds = renderer.speedsOf(mount(player).animator);
        ASSERT_EQ(riderSpeeds.size(), 1u);
        ASSERT_EQ(mountSpeeds.size(), 1u);
        EXPECT_FLOAT_EQ(riderSpeeds[0], c.factor) << "speed " << c.speed;
        EXPECT_FLOAT_EQ(mountSpeeds[0], c.factor) << "speed " << c.speed;
        em->removeEntity(player);
    }
}

// Follows one couch from Walk through Charge to Charging, its release, and a release while Charge
// still plays.
TEST_F(Render3DTest, CouchingPlaysChargeOnceThenChargingAndReleaseReturnsToGround) {
    Entity& player = addMountedPlayer();
    KnightCMP& k = knight(player);
    k.velocity = {5.0f, 0.0f};
    k.speed = 15.0f;
    frame();
    ASSERT_EQ(currentClip(rider(player).animator), "Walk");

    k.charging = true;
    frame();
    EXPECT_EQ(currentClip(rider(player).animator), "Charge");
    EXPECT_EQ(currentClip(mount(player).animator), "Charge");
    EXPECT_EQ(rider(player).chargeClipStarted, 1);

    // "Charge" is 30 frames long and the frame counter starts at 2: it hands over once its
    // time reaches 28 ticks, one tick per frame.
    int framesInCharge = 1;
    // The cap of 100 ends the loop if Charge never hands over; framesInCharge already counts the
    // frame that started it.
    while (currentClip(rider(player).animator) == "Charge" && framesInCharge < 100) {
        frame();
        ++framesInCharge;
    }
    EXPECT_EQ(currentClip(rider(player).animator), "Charging");
    EXPECT_EQ(rider(player).chargeClipStarted, 0);
    EXPECT_EQ(framesInCharge, 29);
    EXPECT_EQ(currentClip(mount(player).animator), "Charging");

    frames(5);
    EXPECT_EQ(currentClip(rider(player).animator), "Charging") << "no restart of the charge";

    // The velocity is still 5, so the release goes back to Walk, not Idle.
    k.charging = false;
    frame();
    EXPECT_EQ(currentClip(rider(player).animator), "Walk");
    EXPECT_EQ(currentClip(mount(player).animator), "Walk");
    k.velocity = {};
    frame();
    EXPECT_EQ(currentClip(rider(player).animator), "Idle");

    // Released while "Charge" still plays: back on the ground clip, and the next couch starts afresh.
    k.charging = true;
    // One frame starts Charge; releasing on the next must clear the started flag on both models so
    // the following couch plays Charge again.
    frame();
    k.charging = false;
    frame();
    EXPECT_EQ(currentClip(rider(player).animator), "Idle");
    EXPECT_EQ(rider(player).chargeClipStarted, 0);
    EXPECT_EQ(mount(player).chargeClipStarted, 0);
    k.charging = true;
    frame();
    EXPECT_EQ(currentClip(rider(player).animator), "Charge");
}

// The models are replaced before any entity is created so the components point at the clip sets
// without Charge.
TEST_F(Render3DTest, ModelsWithoutChargeClipGoStraightToCharging) {
    knightModel = makeModel({{"Idle", LOOP_FRAMES}, {"Walk", LOOP_FRAMES}, {"Charging", LOOP_FRAMES}});
    mountModel = makeModel({{"Idle", LOOP_FRAMES}, {"Walk", LOOP_FRAMES}, {"Charging", LOOP_FRAMES}});
    Entity& player = addMountedPlayer();
    frame();
    knight(player).charging = true;
    frame();
    EXPECT_EQ(currentClip(rider(player).animator), "Charging");
    EXPECT_EQ(currentClip(mount(player).animator), "Charging");
    EXPECT_EQ(rider(player).chargeClipStarted, 0);
    EXPECT_EQ(mount(player).chargeClipStarted, 0);

    // A charge flag left set by another system (an opponent's AI) ends the same way.
    Entity& opponent = addKnight(false);
    // The opponent is given Idle by hand because the system leaves opponent rider clips to the AI.
    rider(opponent).animator.playAnimation(knightModel->getAnimation("Idle"));
    rider(opponent).chargeClipStarted = 1;
    frame();
    EXPECT_EQ(currentClip(rider(opponent).animator), "Charging");
    EXPECT_EQ(rider(opponent).chargeClipStarted, 0);
}

// With the mount standing, currentTime goes back to 0 before each advance, so ten frames leave
// only the last one's 0.6; moving at 3 lets time build up past 5.
TEST_F(Render3DTest, StandingMountHoldsChargingAtItsStart) {
    Entity& player = addMountedPlayer();
    KnightCMP& k = knight(player);
    k.charging = true;
    mount(player).wasCharging = 1; // the couch is under way: "Charging" without "Charge"
    frames(10);
    EXPECT_EQ(currentClip(mount(player).animator), "Charging");
    // Held at 0 before each advance; only this frame's advance at the minimum speed 0.6 remains.
    EXPECT_NEAR(mount(player).animator.currentTime, 0.6f, 1e-4f);

    k.velocity = {3.0f, 0.0f};
    frames(10);
    EXPECT_GT(mount(player).animator.currentTime, 5.0f);
}

// Ten rising frames at speed 1 put both rider and mount at time 10.
TEST_F(Render3DTest, RiderJumpClipPlaysRisingAndHoldsAnEarlyFallUntilLanding) {
    Entity& player = addMountedPlayer();
    KnightCMP& k = knight(player);
    frame();
    k.onGround = false;
    k.velocityZ = 5.0f;
    frames(10);
    ASSERT_EQ(currentClip(rider(player).animator), "JumpAndFall");
    EXPECT_NEAR(rider(player).animator.currentTime, 10.0f, 1e-3f) << "the rise plays";
    EXPECT_NEAR(mount(player).animator.currentTime, 10.0f, 1e-3f);

    // The fall begins at frame 12 (< 18): the rider goes back to the clip's start and stays.
    k.velocityZ = -5.0f;
    // The clip's frame counter is 10 + 2 = 12 here, below 18, so the rider goes back to the start.
    frame();
    EXPECT_NEAR(rider(player).animator.currentTime, 1.0f, 1e-3f) << "reset, then this frame's advance";
    frames(5);
    EXPECT_NEAR(rider(player).animator.currentTime, 1.0f, 1e-3f);
    EXPECT_NEAR(mount(player).animator.currentTime, 1.0f, 1e-3f) << "the mount holds while falling";

    k.onGround = true;
    k.velocityZ = 0.0f;
    frame();
    EXPECT_EQ(currentClip(rider(player).animator), "Idle");
    EXPECT_EQ(currentClip(mount(player).animator), "Idle");
}

// Cases: 15 rising frames make the counter 17 and the rider resets to 1; 16 make it 18 and the
// rider plays on to 16 + 1 = 17; 25 give 26. The mount resets and holds at 1 in each.
TEST_F(Render3DTest, FallFromFrameEighteenOnLetsTheRiderClipPlayOnButHoldsTheMount) {
    struct Case {
        int risingFrames; // the clip's frame counter is risingFrames + 2 when the fall begins
        float riderTimeAfterFirstFallingFrame;
    };
    const Case cases[] = {{15, 1.0f}, {16, 17.0f}, {25, 26.0f}};
    for (const Case& c : cases) {
        Entity& player = addMountedPlayer();
        KnightCMP& k = knight(player);
        frame();
        k.onGround = false;
        k.velocityZ = 5.0f;
        frames(c.risingFrames);
        k.velocityZ = -1.0f;
        frame();
        EXPECT_NEAR(rider(player).animator.currentTime, c.riderTimeAfterFirstFallingFrame, 1e-3f) << c.risingFrames;
        EXPECT_NEAR(mount(player).animator.currentTime, 1.0f, 1e-3f) << c.risingFrames;
        em->removeEntity(player);
    }
}

// With both Dolor34 and Defeat present, Dolor34 is expected; Defeat when only it exists; with
// neither, the clip already playing stays.
TEST_F(Render3DTest, DeadKnightsPlayTheirDeathClip) {
    Entity& withHurt = addKnight(false);
    knight(withHurt).dead = true;

    const std::unique_ptr<vexil::ModelNew> defeatModel = makeModel({{"Idle", LOOP_FRAMES}, {"Defeat", LOOP_FRAMES}});
    Entity& withDefeat = addKnight(false);
    rider(withDefeat).model = defeatModel.get();
    knight(withDefeat).dead = true;

    const std::unique_ptr<vexil::ModelNew> plainModel = makeModel({{"Idle", LOOP_FRAMES}});
    Entity& withNeither = addKnight(true);
    rider(withNeither).model = plainModel.get();
    rider(withNeither).animator.playAnimation(plainModel->getAnimation("Idle"));
    knight(withNeither).dead = true;

    frame();
    EXPECT_EQ(currentClip(rider(withHurt).animator), "Dolor34");
    EXPECT_EQ(currentClip(rider(withDefeat).animator), "Defeat");
    EXPECT_EQ(currentClip(rider(withNeither).animator), "Idle");
}

// No clip is started for the opponent and its wasCharging stays 0, although it moves and is
// charging.
TEST_F(Render3DTest, OpponentRiderClipsAreLeftToTheAI) {
    Entity& opponent = addKnight(false);
    knight(opponent).velocity = {4.0f, 0.0f};
    knight(opponent).charging = true;
    frame();
    EXPECT_EQ(currentClip(rider(opponent).animator), "<none>");
    EXPECT_EQ(rider(opponent).wasCharging, 0);
}

// Cases: a white rider of any alpha is drawn in its side's colour with full alpha, green for the
// player and red for the AI; 254 grey and red are drawn as they are; the component's colour is
// unchanged in each.
TEST_F(Render3DTest, RidersLeftWhiteAreTintedBySide) {
    struct Case {
        bool player;
        vexil::color colour;
        vexil::color drawn;
    };
    const Case cases[] = {
        {true, vexil::White, {0, 127, 0, 255}},
        {false, vexil::White, {127, 0, 0, 255}},
        {false, {255, 255, 255, 0}, {127, 0, 0, 255}},
        {true, {254, 254, 254, 255}, {254, 254, 254, 255}},
        {false, vexil::Red, vexil::Red},
    };
    for (const Case& c : cases) {
        Entity& e = addKnight(c.player, c.colour);
        frame();
        const auto draws = renderer.drawsOf(*knightModel);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].colour, c.drawn);
        EXPECT_EQ(rider(e).color, c.colour) << "the component keeps its colour";
        em->removeEntity(e);
    }
}

// The transform (1, 2, 3) is drawn at x 1, height 3 and depth 2, the mount 0.1 lower and the rider
// 0.1 higher. With heading a quarter turn, the mount's angle is 0 and the rider, rotated half a
// turn, is drawn at -90 degrees; the mount scale 2 applies on all three axes.
TEST_F(Render3DTest, MountAndRiderPlacement) {
    Entity& player = addMountedPlayer();
    knight(player).heading = 3.1415927f / 2.0f;
    rider(player).rotation = 3.1415927f;
    mount(player).scale = 2.0f;
    frame();

    const auto mountDraws = renderer.drawsOf(*mountModel);
    ASSERT_EQ(mountDraws.size(), 1u);
    EXPECT_EQ(mountDraws[0].position, (vec3{1.0f, 3.0f - 0.1f, 2.0f}));
    EXPECT_EQ(mountDraws[0].axis, (vec3{0.0f, 1.0f, 0.0f}));
    EXPECT_NEAR(mountDraws[0].angle, 0.0f, 1e-4f);
    EXPECT_EQ(mountDraws[0].scale, (vec3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(mountDraws[0].colour, vexil::White) << "mounts are never tinted";

    const auto riderDraws = renderer.drawsOf(*knightModel);
    ASSERT_EQ(riderDraws.size(), 1u);
    EXPECT_EQ(riderDraws[0].position, (vec3{1.0f, 3.0f + 0.1f, 2.0f}));
    EXPECT_NEAR(riderDraws[0].angle, -90.0f, 1e-4f);

    // Each animated model is advanced right before it is drawn.
    ASSERT_EQ(renderer.updates.size(), 2u);
    EXPECT_EQ(renderer.updates[0].callIndex + 1, mountDraws[0].callIndex);
    EXPECT_EQ(renderer.updates[1].callIndex + 1, riderDraws[0].callIndex);
}

// A ragdoll angle of 0.5 radians is drawn as about 28.65 degrees about the x axis; when the knight
// is dead, or the angle is 0, the rotation stays about the y axis.
TEST_F(Render3DTest, RagdollTiltsTheRiderUnlessItLiesDead) {
    Entity& player = addKnight(true);
    em->addComponent<RagdollCMP>(player).angle = 0.5f;
    frame();
    auto draws = renderer.drawsOf(*knightModel);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].axis, (vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(draws[0].angle, 0.5f * 180.0f / 3.1415927f, 1e-3f);

    knight(player).dead = true;
    frame();
    draws = renderer.drawsOf(*knightModel);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].axis, (vec3{0.0f, 1.0f, 0.0f}));

    em->getComponent<RagdollCMP>(player).angle = 0.0f;
    knight(player).dead = false;
    frame();
    EXPECT_EQ(renderer.drawsOf(*knightModel)[0].axis, (vec3{0.0f, 1.0f, 0.0f}));
}

// The fixed seed makes the shake offsets repeat between runs. Each axis's offset is expected
// within -1 to 0.98 of the resting position, also in the frames after the 0.25 s timer has run
// out.
TEST_F(Render3DTest, HitShakeStaysWithinItsAmplitude) {
    Entity& player = addMountedPlayer();
    knight(player).hitShakeTimer = 0.25f;
    knight(player).hitIntensity = 2.0f;
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        frame();
        for (const auto& draw : renderer.draws) {
            const float height = draw.model == mountModel.get() ? 3.0f - 0.1f : 3.0f + 0.1f;
            for (float offset : {draw.position.x - 1.0f, draw.position.y - height, draw.position.z - 2.0f}) {
                EXPECT_GE(offset, -1.0f - 1e-5f);
                EXPECT_LE(offset, 0.98f + 1e-5f);
            }
        }
    }
}

// Expected per frame: a prop whose clip plays is drawn twice and advanced at 1.5 (ten frames give
// 15), an item once at speed 1 (ten frames give 10), and a model with no clips once. A stopped
// prop is drawn once and keeps its time, and a collected item is not drawn at all.
TEST_F(Render3DTest, PlainModelsDrawTwiceWhilePlayingAndItemsOnceUntilCollected) {
    const std::unique_ptr<vexil::ModelNew> propModel = makeModel({{"Spin", LOOP_FRAMES}});
    const std::unique_ptr<vexil::ModelNew> barrelModel = makeModel({{"Spin", LOOP_FRAMES}});

    Entity& prop = em->createEntity();
    em->addComponent<TransformCMP>(prop, TransformCMP{4.0f, 5.0f, 6.0f});
    Model3D_CMP& propModelCmp = em->addComponent<Model3D_CMP>(prop);
    propModelCmp.model = propModel.get();
    propModelCmp.scale = 1.0f;
    propModelCmp.animator.playAnimation(propModel->getAnimation("Spin"));

    Entity& barrel = em->createEntity();
    barrel.addTag<PowerupTag>();
    em->addComponent<TransformCMP>(barrel);
    em->addComponent<ItemCMP>(barrel);
    Model3D_CMP& barrelModelCmp = em->addComponent<Model3D_CMP>(barrel);
    barrelModelCmp.model = barrelModel.get();
    barrelModelCmp.animator.playAnimation(barrelModel->getAnimation("Spin"));

    // Scenery without clips (the arena, the sky): its animator plays nothing.
    const std::unique_ptr<vexil::ModelNew> arenaModel = makeModel({});
    Entity& arena = em->createEntity();
    em->addComponent<TransformCMP>(arena);
    em->addComponent<Model3D_CMP>(arena).model = arenaModel.get();

    frames(10);
    EXPECT_EQ(renderer.drawsOf(*arenaModel).size(), 1u) << "a model without a clip never moves: drawn once";
    EXPECT_EQ(renderer.drawsOf(*propModel).size(), 2u);
    EXPECT_EQ(renderer.drawsOf(*propModel)[0].position, (vec3{4.0f, 6.0f, 5.0f}));
    EXPECT_NEAR(propModelCmp.animator.currentTime, 15.0f, 1e-3f) << "1.5 x frame time per frame";
    EXPECT_EQ(renderer.drawsOf(*barrelModel).size(), 1u);
    EXPECT_NEAR(barrelModelCmp.animator.currentTime, 10.0f, 1e-3f);

    propModelCmp.animator.playing = false;
    em->getComponent<ItemCMP>(barrel).collected = true;
    frame();
    EXPECT_NEAR(propModelCmp.animator.currentTime, 15.0f, 1e-3f) << "a stopped animator stands still";
    EXPECT_EQ(renderer.drawsOf(*propModel).size(), 1u) << "drawn again where it already is, it would change no pixel";
    EXPECT_TRUE(renderer.drawsOf(*barrelModel).empty());
}

// With every model pointer null, the system must neither draw nor advance anything.
TEST_F(Render3DTest, EntitiesWithoutModelsAreSkipped) {
    Entity& player = addMountedPlayer();
    rider(player).model = nullptr;
    mount(player).model = nullptr;
    Entity& prop = em->createEntity();
    em->addComponent<TransformCMP>(prop);
    em->addComponent<Model3D_CMP>(prop);
    frame();
    EXPECT_TRUE(renderer.draws.empty());
    EXPECT_TRUE(renderer.updates.empty());
}

} // namespace
