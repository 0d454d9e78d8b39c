#include "systems/Render3D_SYS.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Graphics/Animation.hpp"
#include "Graphics/Animator.hpp"
#include "Graphics/IRenderer.hpp"
#include "systems/ParticleSYS.hpp"
#include "types/Model.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;
using vexil::TypeList;

namespace Clip {
constexpr std::string_view IDLE = "Idle";
constexpr std::string_view WALK = "Walk";
constexpr std::string_view JUMP_AND_FALL = "JumpAndFall";
constexpr std::string_view CHARGE = "Charge";
constexpr std::string_view CHARGING = "Charging";
constexpr std::string_view HURT = "Dolor34";
constexpr std::string_view DEFEAT = "Defeat";
} // namespace Clip

constexpr float PI = 3.1415927f;
const vexil::vec3D<float> UP_AXIS{0.0f, 1.0f, 0.0f};
const vexil::vec3D<float> TILT_AXIS{1.0f, 0.0f, 0.0f};
constexpr vexil::color PLAYER_TINT{0, 127, 0, 255};
constexpr vexil::color OPPONENT_TINT{127, 0, 0, 255};
constexpr vexil::color DEBUG_BOX{255, 0, 0, 255};
constexpr vexil::color DEBUG_HIT_POINT{255, 255, 0, 255};
constexpr vexil::color DEBUG_GREEN{0, 255, 0, 255};
constexpr vexil::color DEBUG_BLUE{0, 0, 255, 255};
constexpr float DEBUG_PROBE_LENGTH = 3.0f;

// Below this ground speed a knight counts as standing still.
constexpr float WALK_THRESHOLD = 0.1f;
// The jump clip's rise ends at this frame; a fall that starts earlier holds the clip at its start.
constexpr int JUMP_RISE_LAST_FRAME = 17;

// Models are authored facing render +z; a heading of 0 faces world +x.
float yawDegrees(float radians) { return 90.0f - radians * 180.0f / PI; }

bool hasClips(const vexil::ModelNew& model) { return !model.animations.empty(); }

bool isCurrent(const vexil::Animator& animator, std::string_view clip) {
    return animator.currentAnimation != nullptr && animator.currentAnimation->name == clip;
}

// Switches to the model's clip of that name; a model without it leaves the animator as it was.
void play(vexil::Animator& animator, const vexil::ModelNew& model, std::string_view clip) {
    if (vexil::Animation* animation = model.getAnimation(clip)) animator.playAnimation(animation);
}

double lengthInFrames(const vexil::Animation& clip) { return clip.duration / clip.ticksPerSecond * 60.0; }

bool hasReachedEnd(const vexil::Animator& animator, const vexil::Animation& clip) {
    return animator.currentFrame() >= lengthInFrames(clip);
}

// Couching the lance plays "Charge" once, then "Charging". A model without a "Charge" clip goes
// straight to "Charging".
void startCharge(vexil::Animator& animator, const vexil::ModelNew& model, std::uint8_t& chargeClipStarted) {
    if (vexil::Animation* charge = model.getAnimation(Clip::CHARGE)) {
        animator.playAnimation(charge);
        chargeClipStarted = 1;
    } else {
        play(animator, model, Clip::CHARGING);
        chargeClipStarted = 0;
    }
}

bool chargeClipDone(const vexil::Animator& animator, const vexil::ModelNew& model) {
    const vexil::Animation* charge = model.getAnimation(Clip::CHARGE);
    return charge == nullptr || (animator.hasClip() && hasReachedEnd(animator, *charge));
}

float groundSpeed(const KnightCMP& knight) { return std::hypot(knight.velocity.x, knight.velocity.y); }

std::string_view groundClip(const KnightCMP& knight) {
    return groundSpeed(knight) > WALK_THRESHOLD ? Clip::WALK : Clip::IDLE;
}

// Walking and charging clips follow the knight's speed, within limits that keep them readable.
float playbackSpeed(const vexil::Animator& animator, const KnightCMP& knight) {
    if (isCurrent(animator, Clip::WALK)) return std::clamp(std::fabs(knight.speed) / 15.0f, 0.4f, 2.5f);
    if (isCurrent(animator, Clip::CHARGING)) return std::clamp(std::fabs(knight.speed) / 35.0f, 0.6f, 2.0f);
    return 1.0f;
}

// World-axis offsets of a knight that was just hit.
struct ShakeOffset {
    float x{0.0f};
    float y{0.0f};
    float z{0.0f};
};

ShakeOffset hitShake(const KnightCMP& knight) {
    if (knight.hitShakeTimer <= 0.0f) return {};
    const float amplitude = knight.hitShakeTimer * 4.0f * knight.hitIntensity;
    const auto jitter = [amplitude] { return (static_cast<float>(std::rand() % 100) / 100.0f - 0.5f) * amplitude; };
    ShakeOffset offset;
    offset.x = jitter();
    offset.y = jitter();
    offset.z = jitter();
    return offset;
}

vexil::vec3D<float> renderPosition(const TransformCMP& transform) { return {transform.x, transform.z, transform.y}; }

vexil::vec3D<float> uniformScale(float scale) { return {scale, scale, scale}; }

bool isWhite(const vexil::color& colour) { return colour.r == 255 && colour.g == 255 && colour.b == 255; }

// A knight left at the default colour shows its side: green for the player, red for opponents.
vexil::color riderTint(const Entity& entity, const vexil::color& colour) {
    if (!isWhite(colour)) return colour;
    return entity.hasTag<PlayerTag>() ? PLAYER_TINT : OPPONENT_TINT;
}

bool isCollectedItem(const vexil::EntityManager& em, const Entity& entity) {
    return entity.hasComponent<ItemCMP>() && em.getComponent<ItemCMP>(entity).collected;
}

// Landing, the end of a couch or a change of pace switches to the ground clip; true when it did.
bool settleOnGround(vexil::Animator& animator, const vexil::ModelNew& model, const KnightCMP& knight, std::uint8_t wasCharging,
                    std::uint8_t& chargeClipStarted) {
    const std::string_view ground = groundClip(knight);
    if (wasCharging == 0 && isCurrent(animator, ground)) return false;
    if (wasCharging != 0) chargeClipStarted = 0;
    play(animator, model, ground);
    return true;
}

// What the next frame's clip choice compares against (Model3D_CMP and MountCMP alike).
template <typename ClipState>
void rememberKnightState(ClipState& state, const KnightCMP& knight) {
    state.wasCharging = knight.charging ? 1 : 0;
    state.wasOnGround = knight.onGround ? 1 : 0;
}

void chooseMountClip(MountCMP& mount, const KnightCMP& knight) {
    vexil::Animator& animator = mount.animator;
    const vexil::ModelNew& model = *mount.model;

    if (knight.charging) {
        if (mount.wasCharging == 0) {
            startCharge(animator, model, mount.chargeClipStarted);
        } else if (mount.chargeClipStarted != 0) {
            if (chargeClipDone(animator, model)) {
                play(animator, model, Clip::CHARGING);
                mount.chargeClipStarted = 0;
            }
        } else {
            play(animator, model, Clip::CHARGING);
            // A mount that couches standing still holds the gallop at its first frame.
            if (groundSpeed(knight) <= WALK_THRESHOLD) animator.currentTime = 0.0f;
        }
        animator.playing = true;
    } else if (!knight.onGround) {
        play(animator, model, Clip::JUMP_AND_FALL);
    } else if (settleOnGround(animator, model, knight, mount.wasCharging, mount.chargeClipStarted)) {
        animator.playing = true;
    }
    rememberKnightState(mount, knight);

    if (mount.clipCount <= 0 || !animator.hasClip()) return;
    if (isCurrent(animator, Clip::JUMP_AND_FALL)) {
        const bool rising = knight.velocityZ > 0.0f && animator.currentFrame() <= JUMP_RISE_LAST_FRAME;
        if (!rising) animator.currentTime = 0.0f;
    } else if (animator.playing && mount.chargeClipStarted == 0 && hasReachedEnd(animator, *animator.currentAnimation)) {
        animator.currentTime = 0.0f;
    }
}

void choosePlayerRiderClip(Model3D_CMP& rider, const KnightCMP& knight) {
    vexil::Animator& animator = rider.animator;
    const vexil::ModelNew& model = *rider.model;

    if (knight.charging) {
        if (rider.wasCharging == 0) {
            startCharge(animator, model, rider.chargeClipStarted);
        } else if (rider.chargeClipStarted == 0) {
            play(animator, model, Clip::CHARGING);
        }
    } else if (!knight.onGround) {
        play(animator, model, Clip::JUMP_AND_FALL);
    } else {
        settleOnGround(animator, model, knight, rider.wasCharging, rider.chargeClipStarted);
    }
    rememberKnightState(rider, knight);
}

// Rules every rider follows, whoever chose its clip: the jump clip's hold and the end of "Charge".
void finishRiderClip(Model3D_CMP& rider, const KnightCMP& knight) {
    vexil::Animator& animator = rider.animator;
    if (!animator.hasClip()) return;
    if (isCurrent(animator, Clip::JUMP_AND_FALL)) {
        if (knight.velocityZ < 0.0f && animator.currentFrame() <= JUMP_RISE_LAST_FRAME) animator.currentTime = 0.0f;
    } else if (rider.chargeClipStarted != 0 && chargeClipDone(animator, *rider.model)) {
        play(animator, *rider.model, Clip::CHARGING);
        rider.chargeClipStarted = 0;
    }
}

void chooseRiderClip(const Entity& entity, Model3D_CMP& rider, const KnightCMP& knight) {
    const vexil::ModelNew& model = *rider.model;
    if (knight.dead) {
        const std::string_view deathClip = model.getAnimation(Clip::HURT) != nullptr ? Clip::HURT : Clip::DEFEAT;
        if (!isCurrent(rider.animator, deathClip)) play(rider.animator, model, deathClip);
    } else if (entity.hasTag<PlayerTag>()) {
        // Opponents choose their own rider clips in the AI.
        choosePlayerRiderClip(rider, knight);
    }
    finishRiderClip(rider, knight);
}

void advanceAndDraw(Model3D_CMP& component, const vexil::vec3D<float>& position, float speed) {
    IRenderer& renderer = IRenderer::instance();
    if (hasClips(*component.model)) renderer.updateAnimations(component.animator, speed);
    Render3D_SYS::instance().draw3DModels(component, position, yawDegrees(component.rotation), component.color);
}

} // namespace

const Render3D_SYS& Render3D_SYS::instance() {
    static const Render3D_SYS system;
    return system;
}

void Render3D_SYS::update(vexil::EntityManager& em, const vexil::Camera* /*camera*/) const {
    drawMounts(em);
    drawPlainModels(em);
    drawRiders(em);
    // Particles after the riders and before the second plain-model pass, so that their blending
    // sees the arena and the knights behind them.
    ParticleSYS::instance().draw(em);
    redrawPlainModels(em);
}

void Render3D_SYS::drawMounts(vexil::EntityManager& em) const {
    em.foreach<TypeList<TransformCMP, KnightCMP, MountCMP>>(
        [](Entity&, TransformCMP& transform, KnightCMP& knight, MountCMP& mount) {
            if (mount.model == nullptr) return;
            const ShakeOffset shake = hitShake(knight);
            chooseMountClip(mount, knight);

            IRenderer& renderer = IRenderer::instance();
            renderer.updateAnimations(mount.animator, playbackSpeed(mount.animator, knight));
            const vexil::vec3D<float> position{transform.x + shake.x, transform.z - mount.heightOffset + shake.z,
                                               transform.y + shake.y};
            renderer.drawModelEx(*mount.model, position, UP_AXIS, yawDegrees(knight.heading), uniformScale(mount.scale),
                                 mount.color);
        });
}

void Render3D_SYS::drawPlainModels(vexil::EntityManager& em) const {
    em.foreach<TypeList<TransformCMP, Model3D_CMP>>([&em](Entity& entity, TransformCMP& transform, Model3D_CMP& model) {
        if (entity.hasComponent<KnightCMP>() || model.model == nullptr || isCollectedItem(em, entity)) return;
        advanceAndDraw(model, renderPosition(transform), 1.0f);
    });
}

void Render3D_SYS::drawRiders(vexil::EntityManager& em) const {
    em.foreach<TypeList<TransformCMP, Model3D_CMP, KnightCMP>>(
        [&em](Entity& entity, TransformCMP& transform, Model3D_CMP& rider, KnightCMP& knight) {
            if (rider.model == nullptr || isCollectedItem(em, entity)) return;
            const bool animated = hasClips(*rider.model);
            if (animated) chooseRiderClip(entity, rider, knight);

            const ShakeOffset shake = hitShake(knight);
            const float mountHeight = entity.hasComponent<MountCMP>() ? em.getComponent<MountCMP>(entity).heightOffset : 0.0f;
            const vexil::vec3D<float> position{transform.x + shake.x, transform.z + mountHeight + shake.z,
                                               transform.y + shake.y};
            const float tilt = entity.hasComponent<RagdollCMP>() ? em.getComponent<RagdollCMP>(entity).angle : 0.0f;
            const vexil::color tint = riderTint(entity, rider.color);

            IRenderer& renderer = IRenderer::instance();
            if (animated) renderer.updateAnimations(rider.animator, playbackSpeed(rider.animator, knight));
            const bool lyingDead = isCurrent(rider.animator, Clip::HURT) || isCurrent(rider.animator, Clip::DEFEAT);
            if (tilt != 0.0f && !lyingDead) {
                // A tumbling ragdoll turns about the render x axis only.
                renderer.drawModelEx(*rider.model, position, TILT_AXIS, tilt * 180.0f / PI, uniformScale(rider.scale), tint);
            } else {
                renderer.drawModelEx(*rider.model, position, UP_AXIS, yawDegrees(rider.rotation), uniformScale(rider.scale),
                                     tint);
            }
        });
}

void Render3D_SYS::redrawPlainModels(vexil::EntityManager& em) const {
    em.foreach<TypeList<TransformCMP, Model3D_CMP>>([](Entity& entity, TransformCMP& transform, Model3D_CMP& model) {
        if (entity.hasComponent<KnightCMP>() || entity.hasComponent<ItemCMP>() || entity.hasComponent<MountCMP>()) return;
        if (model.model == nullptr) return;
        // Only a playing clip moves on (half a frame more: such clips run at 1.5 x) and is drawn
        // in its new pose. A model that stands still (stopped, or with no clip at all, as the
        // arena and the sky) would land on its own depth from the first pass, where the depth
        // test (less) keeps every pixel as it is: drawing it again changed nothing on screen and
        // cost a whole arena's triangles on a software renderer.
        if (!model.animator.playing || !model.animator.hasClip()) return;
        advanceAndDraw(model, renderPosition(transform), 0.5f);
    });
}

void Render3D_SYS::draw3DModels(const Model3D_CMP& model, const vexil::vec3D<float>& position, float degrees,
                                const vexil::color& colour) const {
    if (model.model == nullptr) return;
    draw3DOwnedModel(*model.model, position, degrees, colour, model.scale);
}

void Render3D_SYS::draw3DOwnedModel(const vexil::ModelNew& model, const vexil::vec3D<float>& position, float degrees,
                                    const vexil::color& colour, float scale) const {
    IRenderer::instance().drawModelEx(model, position, UP_AXIS, degrees, uniformScale(scale), colour);
}

void Render3D_SYS::debugDrawCollisions(const vexil::EntityManager& em) const {
    em.foreach<TypeList<CollisionCMP, TransformCMP>>(
        [](const Entity& entity, const CollisionCMP& collision, const TransformCMP& transform) {
            const IRenderer& renderer = IRenderer::instance();
            // A count from the network may exceed the array; never read past it.
            const std::size_t boxCount = std::min<std::size_t>(collision.boxCount, CollisionCMP::MAX_BOXES);
            for (std::size_t i = 0; i < boxCount; ++i) {
                const CollisionBox& box = collision.boxes[i];
                if (!box.active) continue;
                renderer.drawCubeWireFrame({transform.x, transform.y, transform.z + box.height / 2.0f},
                                           {box.offsetForward, box.offsetLateral, box.offsetZ}, collision.rotation, box.sizeX,
                                           box.height, box.sizeY, DEBUG_BOX);
            }
            if (!entity.hasTag<PlayerTag>()) {
                const vexil::vec3D<float>& hit = collision.lanceHitPoint;
                renderer.drawCubeWireFrame({hit.x, hit.y, hit.z + 1.0f}, {}, 0.0f, 0.1f, 0.1f, 0.1f, DEBUG_HIT_POINT);
            }
        });
}

void Render3D_SYS::debugDrawEnvironment(const vexil::EntityManager& em) const {
    const auto toRender = [](const vexil::vec3D<float>& world) { return vexil::vec3D<float>{world.x, world.z, world.y}; };

    em.foreach<TypeList<EnvironmentMeshCMP>>([&toRender](const Entity&, const EnvironmentMeshCMP& mesh) {
        const IRenderer& renderer = IRenderer::instance();
        const auto& corners = mesh.triangles;
        for (std::size_t k = 0; k + 2 < corners.size(); k += 3) {
            const auto a = toRender(corners[k]);
            const auto b = toRender(corners[k + 1]);
            const auto c = toRender(corners[k + 2]);
            renderer.drawLine3D(a, b, DEBUG_GREEN);
            renderer.drawLine3D(b, c, DEBUG_GREEN);
            renderer.drawLine3D(c, a, DEBUG_GREEN);
        }
    });
    em.foreach<TypeList<EnvironmentProbeCMP, TransformCMP>>(
        [](const Entity&, const EnvironmentProbeCMP& probe, const TransformCMP& transform) {
            const IRenderer& renderer = IRenderer::instance();
            const vexil::vec3D<float> origin = renderPosition(transform);
            for (std::size_t i = 0; i < EnvironmentProbeCMP::DIRECTIONS; ++i) {
                const float angle = static_cast<float>(i) * 18.0f * PI / 180.0f;
                const vexil::vec3D<float> end{origin.x + DEBUG_PROBE_LENGTH * std::cos(angle), origin.y,
                                              origin.z + DEBUG_PROBE_LENGTH * std::sin(angle)};
                renderer.drawLine3D(origin, end, probe.blocked[i] ? DEBUG_GREEN : DEBUG_BLUE);
            }
        });
}
