// The opponents' memory of their pursuits: powerups out of reach, and close fights that go
// nowhere.
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "systems/EnvironmentSYS.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

// A powerup the knight has not come this much nearer to (units) within the patience
// is out of its reach for now: inside a hedge, on a ledge, beyond a wall. The patience covers the
// slowest knights' widest turn towards a powerup behind them.
constexpr float ITEM_PROGRESS = 1.0f;
constexpr float ITEM_PATIENCE = 4.0f;
constexpr float ITEM_FORGET_TIME = 30.0f;

// A knight that faces its goal and has come less than this far in a window of this long (the
// slowest knights cover some 1.4 units in it from standing) is held by something, such as a hedge
// it keeps bouncing off just beyond its wall probes' reach: it rides round it, to a point off to
// the side, until it gets there or for a while at most. One turned well away from its goal is only
// turning towards it (a slow knight turns round on the spot).
constexpr float STALL_DISTANCE = 1.0f;
constexpr float STALL_WINDOW = 2.0f;
constexpr float STALL_NEAR_TARGET = 10.0f;
constexpr float HELD_FACING_COS = 0.5f;
constexpr float DETOUR_REACHED_SQ = 4.0f;
constexpr float DETOUR_TIME_PER_UNIT = 0.5f;
// The way round: a first leg turned from the way to the goal in steps of the probes' spacing, up
// to a quarter turn either side, of one of two lengths, then a second leg towards the goal past
// where the first met the obstacle, each along a corridor a knight wide that is clear of the arena
// (narrower than the room the wall probes leave a knight held at a wall, which it may ride along);
// of those the shortest to the goal. A knight held again soon after keeps its side where nothing
// better shows, so it works its way along a long obstacle rather than back and forth.
constexpr float WAY_STEP = 0.31415927f;
constexpr int WAY_STEPS = 5;
constexpr std::array<float, 2> WAY_LEGS{8.0f, 14.0f};
constexpr float WAY_REACH = 10.0f;
constexpr float WAY_HALF_WIDTH = 1.5f;
constexpr float SIDE_MEMORY = 10.0f;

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

// (x, y) turned by `angle` radians, anticlockwise (to the left) for a positive one.
vexil::vec2D<float> turned(vexil::vec2D<float> v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Whether a corridor from `from` along the unit `along`, `halfWidth` either side, is clear of the
// arena's walls (and of floors rising across it) for `reach`: its middle and both its edges, at the
// height the wall probes look.
bool isCorridorClear(vexil::EntityManager& em, vexil::vec2D<float> from, float z, vexil::vec2D<float> along,
                     float reach, float halfWidth) {
    const vexil::vec3D<float> origin{from.x, from.y, z + EnvironmentSYS::PROBE_HEIGHT};
    const vexil::vec3D<float> direction{along.x, along.y, 0.0f};
    const vexil::vec3D<float> across{-along.y * halfWidth, along.x * halfWidth, 0.0f};
    float distance = 0.0f;
    for (const float edge : {0.0f, 1.0f, -1.0f})
        if (EnvironmentSYS::instance().raycast(em, origin + across * edge, direction, reach, distance)) return false;
    return true;
}

struct WayRound {
    std::int8_t side;          // +1 left, -1 right
    vexil::vec2D<float> point; // where to ride first
};

// The first legs of a way round, from a knight at `from` (height z) that wants to ride along the
// unit `wanted`: each turned `side * step` probe spacings off it.
struct FirstLegs {
    vexil::EntityManager& em;
    vexil::vec2D<float> from;
    float z;
    vexil::vec2D<float> wanted;

    vexil::vec2D<float> along(std::int8_t side, int step) const {
        return turned(wanted, static_cast<float>(side * step) * WAY_STEP);
    }
    vexil::vec2D<float> end(std::int8_t side, int step, float leg) const {
        const vexil::vec2D<float> direction = along(side, step);
        return {from.x + direction.x * leg, from.y + direction.y * leg};
    }
    bool isClear(std::int8_t side, int step, float leg) const {
        return isCorridorClear(em, from, z, along(side, step), leg, WAY_HALF_WIDTH);
    }
};

// A clear first leg: the side it turns to and where it ends.
struct ClearLeg {
    std::int8_t side;
    float length;
    vexil::vec2D<float> end;
};

// Out of a press of knights (the way straight on is clear of the arena): the clear first leg
// turned farthest, a quarter turn at most, ties to the preferred side; with none clear, a quarter
// turn to the preferred side.
WayRound wayOutOfPress(const FirstLegs& legs, std::array<std::int8_t, 2> sides) {
    for (int step = WAY_STEPS; step >= 1; --step)
        for (const std::int8_t side : sides)
            if (legs.isClear(side, step, WAY_LEGS[0])) return {side, legs.end(side, step, WAY_LEGS[0])};
    return {sides[0], legs.end(sides[0], WAY_STEPS, WAY_LEGS[0])};
}

// Every clear first leg, the least turned first and within a turn the preferred side first; a
// longer leg only where the shorter one along it is clear (it is no clearer).
std::vector<ClearLeg> clearFirstLegs(const FirstLegs& legs, std::array<std::int8_t, 2> sides) {
    std::vector<ClearLeg> clear;
    for (int step = 1; step <= WAY_STEPS; ++step)
        for (const std::int8_t side : sides)
            for (const float leg : WAY_LEGS) {
                if (!legs.isClear(side, step, leg)) break;
                clear.push_back({side, leg, legs.end(side, step, leg)});
            }
    return clear;
}

float distanceTo(vexil::vec2D<float> goal, vexil::vec2D<float> point) {
    return std::hypot(goal.x - point.x, goal.y - point.y);
}

// Of the first legs whose second leg gets through towards the goal, the one that reaches it the
// shortest; the first of equal ones.
std::optional<WayRound> shortestWayOn(vexil::EntityManager& em, float z, vexil::vec2D<float> goal,
                                      const std::vector<ClearLeg>& firstLegs) {
    std::optional<WayRound> best;
    float bestCost = std::numeric_limits<float>::max();
    for (const ClearLeg& first : firstLegs) {
        const float rest = distanceTo(goal, first.end);
        const float cost = first.length + rest;
        if (!(cost < bestCost)) continue;
        const float onward = std::fmin(rest, first.length + WAY_REACH);
        if (!isCorridorClear(em, first.end, z, unit(goal.x - first.end.x, goal.y - first.end.y), onward,
                             WAY_HALF_WIDTH))
            continue;
        bestCost = cost;
        best = WayRound{first.side, first.end};
    }
    return best;
}

// The first leg that ends nearest the goal on the preferred side, else on the other side.
std::optional<WayRound> nearestFirstLeg(vexil::vec2D<float> goal, const std::vector<ClearLeg>& firstLegs,
                                        std::array<std::int8_t, 2> sides) {
    for (const std::int8_t side : sides) {
        std::optional<WayRound> nearest;
        float nearestRest = std::numeric_limits<float>::max();
        for (const ClearLeg& first : firstLegs) {
            const float rest = distanceTo(goal, first.end);
            if (first.side != side || !(rest < nearestRest)) continue;
            nearestRest = rest;
            nearest = WayRound{side, first.end};
        }
        if (nearest) return nearest;
    }
    return std::nullopt;
}

// Round an obstacle of the arena: the two legs that reach the goal the shortest; when no second
// leg gets through, the first leg that ends nearest the goal; with nothing clear at all, a
// quarter turn to the preferred side.
WayRound wayRoundObstacle(const FirstLegs& legs, vexil::vec2D<float> goal, std::array<std::int8_t, 2> sides) {
    const std::vector<ClearLeg> firstLegs = clearFirstLegs(legs, sides);
    if (const std::optional<WayRound> way = shortestWayOn(legs.em, legs.z, goal, firstLegs)) return *way;
    if (const std::optional<WayRound> way = nearestFirstLeg(goal, firstLegs, sides)) return *way;
    return {sides[0], legs.end(sides[0], WAY_STEPS, WAY_LEGS[0])};
}

// The way round what holds a knight at `at` that is after `goal`. When the way straight on is
// clear, what holds it is no part of the arena but other knights pressing round it. Ties go to
// the preferred side.
WayRound wayRound(vexil::EntityManager& em, const TransformCMP& at, vexil::vec2D<float> goal, std::int8_t preferred) {
    const FirstLegs legs{em, {at.x, at.y}, at.z, unit(goal.x - at.x, goal.y - at.y)};
    const std::array<std::int8_t, 2> sides{preferred, static_cast<std::int8_t>(-preferred)};
    if (isCorridorClear(em, legs.from, at.z, legs.wanted, WAY_REACH, WAY_HALF_WIDTH))
        return wayOutOfPress(legs, sides);
    return wayRoundObstacle(legs, goal, sides);
}

// The side of its heading that a knight's goal lies on: +1 left (also dead ahead), -1 right.
std::int8_t goalSide(const AIPursuit& pursuit, const TransformCMP& transform, const KnightCMP& knight) {
    const vexil::vec2D<float> wanted = unit(pursuit.goalX - transform.x, pursuit.goalY - transform.y);
    const float cross = std::cos(knight.heading) * wanted.y - std::sin(knight.heading) * wanted.x;
    return cross < 0.0f ? std::int8_t{-1} : std::int8_t{1};
}

bool hasRecentSide(const AIPursuit& pursuit) { return pursuit.detourSide != 0 && pursuit.sinceDetour < SIDE_MEMORY; }

// The side a knight favours when both ways round are alike: the side of its last way round while
// it is recent, else the side its goal lies on.
std::int8_t preferredSide(const AIPursuit& pursuit, const TransformCMP& transform, const KnightCMP& knight) {
    return hasRecentSide(pursuit) ? pursuit.detourSide : goalSide(pursuit, transform, knight);
}

// Keeps the point the knight is after while it rides round: the target point, unless that is
// still the way round written in an earlier frame, nothing having chosen a target since. Returns
// whether it is that left-over way round.
bool followGoal(AIPursuit& pursuit, const AI_CMP& ai) {
    const bool wayRoundLeft = pursuit.detourTime > 0.0f && !pursuit.targetChosen;
    pursuit.targetChosen = false;
    if (!wayRoundLeft) {
        pursuit.goalX = ai.targetPoint.x;
        pursuit.goalY = ai.targetPoint.y;
    }
    return wayRoundLeft;
}

// Counts down the way round under way, which ends early once the knight is there. Returns
// whether it goes on.
bool followDetour(AIPursuit& pursuit, const TransformCMP& transform, float dt) {
    pursuit.sinceDetour += dt;
    if (!(pursuit.detourTime > 0.0f)) return false;
    pursuit.detourTime -= dt;
    if (groundDistanceSq(transform.x, transform.y, pursuit.detourX, pursuit.detourY) < DETOUR_REACHED_SQ)
        pursuit.detourTime = 0.0f;
    return pursuit.detourTime > 0.0f;
}

// Whether the knight faces its goal from farther than it turns about a target it has reached.
bool facesDistantGoal(const AIPursuit& pursuit, const TransformCMP& transform, const KnightCMP& knight) {
    const vexil::vec2D<float> wanted = unit(pursuit.goalX - transform.x, pursuit.goalY - transform.y);
    const float goalDistance = std::hypot(pursuit.goalX - transform.x, pursuit.goalY - transform.y);
    const bool facing = std::cos(knight.heading) * wanted.x + std::sin(knight.heading) * wanted.y > HELD_FACING_COS;
    return facing && !(goalDistance < STALL_NEAR_TARGET);
}

// At the end of each stall window: whether the knight, facing a distant goal, has come less than
// the stall distance in it. The next window starts where the knight stands.
bool isStalled(AIPursuit& pursuit, const TransformCMP& transform, const KnightCMP& knight, float dt) {
    pursuit.stallWindow += dt;
    if (!(pursuit.stallWindow > STALL_WINDOW)) return false;
    const bool stalled = facesDistantGoal(pursuit, transform, knight) &&
                         groundDistanceSq(pursuit.stallX, pursuit.stallY, transform.x, transform.y) <
                             STALL_DISTANCE * STALL_DISTANCE;
    pursuit.stallX = transform.x;
    pursuit.stallY = transform.y;
    pursuit.stallWindow = 0.0f;
    return stalled;
}

// Sets the knight riding round what holds it, for as long as the way takes at a slow pace.
void startDetour(vexil::EntityManager& em, AIPursuit& pursuit, const TransformCMP& transform,
                 const KnightCMP& knight) {
    const WayRound way =
        wayRound(em, transform, {pursuit.goalX, pursuit.goalY}, preferredSide(pursuit, transform, knight));
    pursuit.detourX = way.point.x;
    pursuit.detourY = way.point.y;
    pursuit.detourTime = DETOUR_TIME_PER_UNIT * std::hypot(way.point.x - transform.x, way.point.y - transform.y);
    pursuit.detourSide = way.side;
    pursuit.sinceDetour = 0.0f;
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

std::int8_t AI_SYS::wallTurn(const AIPursuit& pursuit, const EnvironmentProbeCMP& probe,
                             const TransformCMP& transform, const KnightCMP& knight) {
    if (hasRecentSide(pursuit)) return pursuit.detourSide;
    int walledLeft = 0, walledRight = 0; // blocked probes within a quarter turn of the heading
    const vexil::vec2D<float> ahead{std::cos(knight.heading), std::sin(knight.heading)};
    for (std::size_t i = 0; i < EnvironmentProbeCMP::DIRECTIONS; ++i) {
        if (!probe.blocked[i]) continue;
        const vexil::vec3D<float>& u = EnvironmentSYS::probeDirection(i);
        if (!(ahead.x * u.x + ahead.y * u.y > 0.0f)) continue;
        const float cross = ahead.x * u.y - ahead.y * u.x;
        walledLeft += cross > 0.0f ? 1 : 0;
        walledRight += cross < 0.0f ? 1 : 0;
    }
    if (walledLeft != walledRight) return walledLeft < walledRight ? std::int8_t{1} : std::int8_t{-1};
    return goalSide(pursuit, transform, knight);
}

bool AI_SYS::followStall(vexil::EntityManager& em, AIPursuit& pursuit, const TransformCMP& transform,
                         const KnightCMP& knight, AI_CMP& ai, float dt) {
    const bool wayRoundLeft = followGoal(pursuit, ai);
    bool detouring = followDetour(pursuit, transform, dt);
    if (isStalled(pursuit, transform, knight, dt)) {
        startDetour(em, pursuit, transform, knight);
        detouring = true;
    }
    if (detouring)
        ai.targetPoint = {pursuit.detourX, pursuit.detourY};
    else if (wayRoundLeft)
        ai.targetPoint = {pursuit.goalX, pursuit.goalY};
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
            pursuit.targetChosen = true;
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
    pursuit.targetChosen = true;
}
