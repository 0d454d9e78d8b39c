// The opponents' use of items, their jumps and side kicks, their rider clips, and the
// distance-based behaviour switch.
#include <cmath>
#include <string_view>

#include "Graphics/Animation.hpp"
#include "IRandom.hpp"
#include "save/AIConfigFile.hpp"
#include "systems/IItemSYS.hpp"
#include "systems/ai/AIBehaviourState.hpp"
#include "systems/ai/AI_SYS.hpp"
#include "types/Model.hpp"

namespace {

using namespace AIBehaviour;

constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;
// Added to or taken from the heading to turn a quarter turn either way; QUARTER_TURN minus
// HALF_TURN gives the right-hand quarter turn.
constexpr float QUARTER_TURN = 1.57f;
constexpr float HALF_TURN = 3.14f;
constexpr float SIDE_KICK_SPEED = 8.0f;
constexpr float STUCK_THROTTLE = 2.0f; // at the top level; scaled by the skill below it
// A knight at or below this health uses a held regeneration item.
constexpr int WOUNDED_ENOUGH_TO_HEAL = 69;

// Each chance is drawn as a remainder, e.g. `% 1000 < 5` fires on 5 draws in 1000.
int randomDraw() { return IRandom::instance().draw(); }

// Distance on the ground plane only; height is ignored.
float groundDistance(const TransformCMP& transform, const vexil::vec2D<float>& point) {
    return std::hypot(point.x - transform.x, point.y - transform.y);
}

// The kick is added to the current velocity, not put in its place, so a moving knight keeps its
// motion and drifts sideways as well.
void sideKick(KnightCMP& knight, float angle) {
    knight.velocity = knight.velocity + vexil::vec2D<float>{SIDE_KICK_SPEED * std::cos(angle),
                                                             SIDE_KICK_SPEED * std::sin(angle)};
}

// Callers ignore the result; it only reports whether the named clip exists.
bool playClip(Model3D_CMP& model, std::string_view name) {
    vexil::Animation* clip = model.model->getAnimation(name);
    model.animator.playAnimation(clip); // a missing clip leaves the animator on its current one
    return clip != nullptr;
}

// False when nothing plays, and when the name has no clip, since the two pointers must be the same
// object.
bool isPlaying(const Model3D_CMP& model, std::string_view name) {
    const vexil::Animation* current = model.animator.getCurrentAnimation();
    return current != nullptr && current == model.model->getAnimation(name);
}

} // namespace

void AI_SYS::evaluateItemUsage(vexil::EntityManager& em, Entity& entity, KnightCMP& knight, TransformCMP& transform,
                               AI_CMP& ai) {
    if (knight.currentItem == ItemType::None || knight.dead || knight.health == 0) return;
    // While chasing an item the distance is taken as 0, so distance-gated items count as in range:
    // a Shield is used at once (0 < 20), but a Dash never is, since it needs more than 10.
    const bool forItem = ai_targeting_item[entity.id];
    const float d = forItem ? 0.0f : groundDistance(transform, ai.targetPoint);
    const std::int32_t s = ai.behaviourState;

    bool use = false;
    switch (knight.currentItem) {
    // Relies on the numbering of the states: every state numbered at or below EVADE uses a speed
    // boost.
    case ItemType::SpeedBoost: use = s <= EVADE; break;
    case ItemType::HealthRegen: use = knight.health <= WOUNDED_ENOUGH_TO_HEAL; break;
    case ItemType::LanceProjectile: use = s == CHARGE && d < 30.0f; break;
    case ItemType::Shield: use = d < 20.0f; break;
    case ItemType::Spring: use = s == EVADE || (s == CHARGE && d < 15.0f); break;
    case ItemType::Scarecrow: use = s == EVADE; break;
    case ItemType::KnockbackBoost: use = s == CHARGE; break;
    case ItemType::Dash: use = s == CHARGE && d > 10.0f && d < 25.0f; break;
    case ItemType::ControlLoss:
    case ItemType::BootKick:
    case ItemType::PositionSwap:
        // These items need a knight to aim at, so the targeting component is pointed at the chased
        // entity before the item is forced into use.
        use = !forItem && d < 35.0f && entity.hasComponent<TargetingCMP>();
        if (use) {
            TargetingCMP& targeting = em.getComponent<TargetingCMP>(entity);
            targeting.target = ai_target_entity[entity.id];
            targeting.hasTarget = true;
        }
        break;
    case ItemType::None: break;
    }
    if (use) IItemSYS::instance().forceUseItem(em, entity, transform, knight);
}

void AI_SYS::evaluateJumping(vexil::EntityManager& em, Entity& entity, KnightCMP& knight, TransformCMP& transform,
                             AI_CMP& ai) {
    if (knight.jumpsLeft <= 0 || knight.dead || knight.health == 0) return;
    bool jumping = false;

    // The opponents' throttle is scaled by their skill, and so is the test of one that asks to
    // move and does not: at the lowest levels it never asked for more than 2 and stayed stuck.
    const float askingToMove = STUCK_THROTTLE * matchLevel_ / 3.0f;
    if (!knight.charging && std::fabs(knight.throttle) > askingToMove && std::fabs(knight.speed) < 1.0f) {
        // Half a percent per call that a stuck knight kicks itself sideways to get free.
        if (randomDraw() % 1000 < 5) {
            float angle = knight.heading + QUARTER_TURN;
            // Subtracting the half turn flips the kick from the left side of the heading to the
            // right.
            if (randomDraw() % 2 == 0) angle -= HALF_TURN;
            sideKick(knight, angle);
            jumping = true;
        }
    }

    const float dist = groundDistance(transform, ai.targetPoint);
    if (ai_targeting_item[entity.id]) {
        // Near an item and on the ground, a 3 in 100 chance per call of a plain hop, with no side
        // kick.
        if (dist < 4.0f && knight.onGround && randomDraw() % 100 < 3) jumping = true;
    } else if (!knight.charging && dist < 15.0f && knight.onGround) {
        // A lookup with find, so a knight with no target entry is simply skipped.
        if (const auto target = ai_target_entity.find(entity.id); target != ai_target_entity.end()) {
            const Entity* other = em.getEntityById(target->second);
            if (other != nullptr && other->hasComponent<KnightCMP>() &&
                std::fabs(em.getComponent<KnightCMP>(*other).speed) > 12.0f && randomDraw() % 1000 < 4) {
                const float angle = knight.heading + (randomDraw() % 2 == 0 ? QUARTER_TURN : -QUARTER_TURN);
                sideKick(knight, angle);
                jumping = true;
            }
        }
    }

    // Even if both tests fire, the knight jumps only once.
    if (jumping) jump(knight);
}

void AI_SYS::updateAIAnimations(vexil::EntityManager& em, Entity& entity, KnightCMP& knight) {
    if (!entity.hasComponent<Model3D_CMP>()) return;
    Model3D_CMP& model = em.getComponent<Model3D_CMP>(entity);
    if (model.model == nullptr || model.model->animations.empty()) return;

    const float groundSpeed = std::hypot(knight.velocity.x, knight.velocity.y);
    const std::string_view want = groundSpeed > 0.1f ? "Walk" : "Idle";

    if (knight.charging) {
        // The charge start is found by comparing with the previous call's charging flag, stored at
        // the end of this method.
        if (!model.wasCharging) {
            playClip(model, "Charge");
            model.chargeClipStarted = 1;
        } else if (!model.chargeClipStarted) {
            playClip(model, "Charging");
        }
    } else if (!knight.onGround) {
        playClip(model, "JumpAndFall"); // the same clip goes on
    } else if (isPlaying(model, "JumpAndFall")) {
        playClip(model, want);
    } else if (model.wasCharging) {
        // Leaving a charge clears the start marker so that the next charge begins fresh.
        playClip(model, want);
        model.chargeClipStarted = 0;
    } else if (!isPlaying(model, want)) {
        playClip(model, want);
    }
    // Kept for the edge tests on the next call.
    model.wasCharging = knight.charging ? 1 : 0;
    model.wasOnGround = knight.onGround ? 1 : 0;
}

void AI_SYS::changeBehaviour(AI_CMP& ai, KnightCMP& knight, TransformCMP& transform, std::uint64_t entityId) {
    if (ai_targeting_item[entityId]) {
        // Chasing an item overrides the state machine: the knight keeps approaching.
        ai.behaviourState = APPROACH;
        return;
    }
    const float d = groundDistance(transform, ai.targetPoint);
    float a = std::fabs(std::atan2(ai.targetPoint.y - transform.y, ai.targetPoint.x - transform.x) - knight.heading);
    // Folds the bearing error into 0..PI: bearing 3.0 and heading -3.0 give 6.0, and |6.0 - 6.283|
    // gives 0.283.
    if (a > PI) a = std::fabs(a - TWO_PI);
    const AIConfigData& config = g_config;

    switch (ai.behaviourState) {
    case APPROACH:
        // Charging needs both range and alignment; if it is close but off the nose, the knight
        // evades instead.
        if (d < config.chargeDistance && a < config.chargeAngle) ai.behaviourState = CHARGE;
        else if (d < config.evadeDistance) ai.behaviourState = EVADE;
        break;
    case EVADE:
        if (d > config.reengageDistance) ai.behaviourState = APPROACH;
        break;
    case RETURN_TO_CENTRE:
        if (d < config.arrivalDistance) ai.behaviourState = APPROACH;
        break;
    case CHARGE:
        if (!knight.charging) {
            if (d > config.disengageDistance) ai.behaviourState = RETURN_TO_CENTRE;
        } else if (d < 5.0f && std::hypot(knight.velocity.x, knight.velocity.y) < 10.0f && a > config.chargeAngle) {
            knight.charging = false;
            ai.behaviourState = EVADE;
        }
        break;
    default: break;
    }
}
