// The opponents' memory of their pursuits: powerups out of reach, and close fights that go
// nowhere.
#include <cmath>

#include "systems/AI_SYS.hpp"

namespace {

// A powerup the knight has not come this much nearer to (units) within the patience
// is out of its reach for now: inside a hedge, on a ledge, beyond a wall. The patience covers the
// slowest knights' widest turn towards a powerup behind them.
constexpr float ITEM_PROGRESS = 1.0f;
constexpr float ITEM_PATIENCE = 4.0f;
constexpr float ITEM_FORGET_TIME = 30.0f;

// A knight that has come less than this far in a window of this long (the slowest knights cover
// some 1.4 units in it from standing) is held by something, such as a hedge it keeps bouncing off
// just beyond its wall probes' reach: it rides round it, to a point a quarter turn to the side,
// until it gets there or for a while at most.
constexpr float STALL_DISTANCE = 1.0f;
constexpr float STALL_WINDOW = 2.0f;
constexpr float STALL_NEAR_TARGET = 10.0f;
constexpr float DETOUR_DISTANCE = 8.0f;
constexpr float DETOUR_TIME = 4.0f;
constexpr float DETOUR_REACHED_SQ = 4.0f;

// Two knights that track each other at close range turn about each other and seldom line up a
// lance. After this long without a hit one of them rides out to the run-up distance (or for a
// while at most) and comes back at a charge.
constexpr float DUEL_RANGE = 12.0f;
constexpr float DUEL_LIMIT = 3.0f;
constexpr float RUN_UP_DISTANCE = 8.0f;
constexpr float RUN_OUT_LIMIT = 3.0f;
constexpr float COME_BACK_LIMIT = 5.0f;
// Riding out heads away from the foe, and more and more towards the centre the nearer the knight
// is to the rim, so the run-up does not end against a wall.
constexpr float RIM_START = 20.0f;
constexpr float RIM_SPAN = 20.0f;

float groundDistanceSq(float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    return dx * dx + dy * dy;
}

// The unit vector along (x, y), or (0, 0) for a zero one.
vexil::vec2D<float> unit(float x, float y) {
    const float length = std::hypot(x, y);
    if (!(length > 0.0f)) return {0.0f, 0.0f};
    return {x / length, y / length};
}

} // namespace

AIPursuit AI_SYS::pursuitOf(std::uint64_t aiId) const {
    const auto found = ai_pursuit.find(aiId);
    return found == ai_pursuit.end() ? AIPursuit{} : found->second;
}

bool AI_SYS::isBreakingOffFrom(std::uint64_t aiId, std::uint64_t foe) const {
    const auto found = ai_pursuit.find(aiId);
    return found != ai_pursuit.end() && found->second.foe == foe && found->second.duel != AIPursuit::Duel::Close;
}

bool AI_SYS::followStall(AIPursuit& pursuit, const TransformCMP& transform, AI_CMP& ai, float dt) {
    bool detouring = pursuit.detourTime > 0.0f;
    if (detouring) {
        pursuit.detourTime -= dt;
        if (groundDistanceSq(transform.x, transform.y, pursuit.detourX, pursuit.detourY) < DETOUR_REACHED_SQ)
            pursuit.detourTime = 0.0f;
        detouring = pursuit.detourTime > 0.0f;
    }
    pursuit.stallWindow += dt;
    if (pursuit.stallWindow > STALL_WINDOW) {
        // Close to its target a knight turns about it and is bumped: that is no stall.
        const bool stalled = groundDistanceSq(pursuit.stallX, pursuit.stallY, transform.x, transform.y) <
                                 STALL_DISTANCE * STALL_DISTANCE &&
                             !(groundDistanceSq(transform.x, transform.y, ai.targetPoint.x, ai.targetPoint.y) <
                               STALL_NEAR_TARGET * STALL_NEAR_TARGET);
        pursuit.stallX = transform.x;
        pursuit.stallY = transform.y;
        pursuit.stallWindow = 0.0f;
        if (stalled) {
            // A quarter turn to the left of the way it wanted to go, always the same side, so a
            // knight held again works its way along the obstacle rather than back and forth.
            const vexil::vec2D<float> wanted =
                unit(ai.targetPoint.x - transform.x, ai.targetPoint.y - transform.y);
            pursuit.detourX = transform.x - wanted.y * DETOUR_DISTANCE;
            pursuit.detourY = transform.y + wanted.x * DETOUR_DISTANCE;
            pursuit.detourTime = DETOUR_TIME;
            detouring = wanted.x != 0.0f || wanted.y != 0.0f;
            if (!detouring) pursuit.detourTime = 0.0f;
        }
    }
    if (detouring) ai.targetPoint = {pursuit.detourX, pursuit.detourY};
    return detouring;
}

bool AI_SYS::followItem(AIPursuit& pursuit, const TransformCMP& transform, float dt) {
    for (AIPursuit::GivenUp& given : pursuit.givenUp)
        if (given.remaining > 0.0f) given.remaining -= dt;

    if (pursuit.item == 0) {
        pursuit.trackedItem = 0;
        return false;
    }
    const float d = std::sqrt(groundDistanceSq(transform.x, transform.y, pursuit.itemX, pursuit.itemY));
    if (pursuit.item != pursuit.trackedItem || d < pursuit.nearest - ITEM_PROGRESS) {
        pursuit.trackedItem = pursuit.item;
        pursuit.nearest = d;
        pursuit.sinceNearer = 0.0f;
        return false;
    }
    pursuit.sinceNearer += dt;
    if (!(pursuit.sinceNearer > ITEM_PATIENCE)) return false;

    pursuit.givenUp[pursuit.nextGivenUp] = {pursuit.item, ITEM_FORGET_TIME};
    pursuit.nextGivenUp = (pursuit.nextGivenUp + 1) % AIPursuit::GIVEN_UP_ITEMS;
    pursuit.item = 0;
    pursuit.trackedItem = 0;
    return true;
}

void AI_SYS::followDuel(vexil::EntityManager& em, std::uint64_t aiId, AIPursuit& pursuit,
                        const TransformCMP& transform, const KnightCMP& knight, AI_CMP& ai, float dt) {
    const std::uint64_t foe = isTargetingItem(aiId) ? 0 : targetOf(aiId);
    const Entity* other = foe == 0 ? nullptr : em.getEntityById(foe);
    if (foe != pursuit.foe || other == nullptr || !other->hasComponent<KnightCMP>() ||
        !other->hasComponent<TransformCMP>() || em.getComponent<KnightCMP>(*other).dead) {
        pursuit.foe = other == nullptr ? 0 : foe;
        pursuit.duel = AIPursuit::Duel::Close;
        pursuit.closeTime = 0.0f;
        return;
    }
    const KnightCMP& foeKnight = em.getComponent<KnightCMP>(*other);
    const TransformCMP& at = em.getComponent<TransformCMP>(*other);
    const float dSq = groundDistanceSq(transform.x, transform.y, at.x, at.y);
    const bool struck = knight.hitCooldown > 0.0f || foeKnight.hitCooldown > 0.0f;

    switch (pursuit.duel) {
    case AIPursuit::Duel::Close:
        if (struck || dSq > DUEL_RANGE * DUEL_RANGE) {
            pursuit.closeTime = 0.0f;
            break;
        }
        pursuit.closeTime += dt;
        if (!(pursuit.closeTime > DUEL_LIMIT)) break;
        pursuit.closeTime = 0.0f;
        if (isBreakingOffFrom(foe, aiId)) break; // the foe rides out already: this one goes after it
        pursuit.duel = AIPursuit::Duel::RunningOut;
        pursuit.phaseTime = 0.0f;
        endEngagement(aiId);
        break;
    case AIPursuit::Duel::RunningOut:
        pursuit.phaseTime += dt;
        if (struck || dSq > RUN_UP_DISTANCE * RUN_UP_DISTANCE || pursuit.phaseTime > RUN_OUT_LIMIT) {
            pursuit.duel = AIPursuit::Duel::ComingBack;
            pursuit.phaseTime = 0.0f;
            ai.targetPoint = {at.x, at.y};
        }
        break;
    case AIPursuit::Duel::ComingBack:
        pursuit.phaseTime += dt;
        if (struck || pursuit.phaseTime > COME_BACK_LIMIT) {
            pursuit.duel = AIPursuit::Duel::Close;
            pursuit.closeTime = 0.0f;
        }
        break;
    }
    if (pursuit.duel != AIPursuit::Duel::RunningOut) return;

    const vexil::vec2D<float> away = unit(transform.x - at.x, transform.y - at.y);
    const vexil::vec2D<float> inward = unit(-transform.x, -transform.y);
    const float rim = std::sqrt(transform.x * transform.x + transform.y * transform.y);
    const float pull = std::fmin(1.0f, std::fmax(0.0f, (rim - RIM_START) / RIM_SPAN));
    vexil::vec2D<float> heading = unit(away.x + pull * inward.x, away.y + pull * inward.y);
    if (heading.x == 0.0f && heading.y == 0.0f) heading = {std::cos(knight.heading), std::sin(knight.heading)};
    ai.targetPoint = {transform.x + heading.x * RUN_UP_DISTANCE, transform.y + heading.y * RUN_UP_DISTANCE};
}
