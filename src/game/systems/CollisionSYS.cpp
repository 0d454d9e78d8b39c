#include "systems/CollisionSYS.hpp"

#include <cmath>
#include <string>
#include <utility>
#include "Check.hpp"
#include "systems/PhysicsSYS.hpp"

namespace {

// Fields: layer, sizeX (length), height, sizeY (width), offsetForward, offsetZ, offsetLateral, active.
// The body: a 1 x 1 square from the feet up 1. The lance: a 2.5 bar centred 1 ahead and 0.5 to
// the left, from 0.8 to 1.2 up.
constexpr CollisionBox STANDARD_BODY{CollisionLayer::Body, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, true};
constexpr CollisionBox STANDARD_LANCE{CollisionLayer::Lance, 2.5f, 0.4f, 0.4f, 1.0f, 0.8f, 0.5f, true};

constexpr float SAME_SPOT = 1e-3f;    // knights closer than this on the ground stand on one spot
constexpr float CONTACT_REACH = 0.5f; // a contact point on the line between two knights lies this far from each (half a body)
constexpr float AWAY_ENOUGH = 0.5f;   // cosine: a push within 60 degrees of straight away from the other knight

// Whether the corner the boxes meet at pushes `self` away from `other` (the physics pushes a knight
// from its contact point towards its own centre): within 60 degrees of straight away.
bool cornerPushesAway(const CollisionSYS::EntityRef& self, const CollisionSYS::EntityRef& other,
                      const vexil::vec3D<float>& corner) {
    const float px = self.transform->x - corner.x, py = self.transform->y - corner.y;
    const float ax = self.transform->x - other.transform->x, ay = self.transform->y - other.transform->y;
    const float push = std::hypot(px, py), away = std::hypot(ax, ay);
    return push >= PhysicsSYS::PUSH_DEAD_ZONE && away >= SAME_SPOT && px * ax + py * ay >= AWAY_ENOUGH * push * away;
}

// The contact points of a bump between knights a and b, in that order. The corner where the boxes
// meet serves both while it pushes each away from the other. In a deep overlap, where a knight's
// centre lies past that corner, and for two knights on one spot, it would push both the same way,
// so that they stayed together, both staggered and so neither able to be hurt: then each gets a
// point on the line between them, towards the other, and they are pushed straight apart. Knights
// on one spot are told apart along the heading of the one with the lower id, which goes back
// while the other goes forward.
std::pair<vexil::vec3D<float>, vexil::vec3D<float>> contactPoints(const CollisionSYS::EntityRef& a,
                                                                  const CollisionSYS::EntityRef& b,
                                                                  const vexil::vec3D<float>& corner) {
    if (cornerPushesAway(a, b, corner) && cornerPushesAway(b, a, corner)) return {corner, corner};
    const float sx = b.transform->x - a.transform->x, sy = b.transform->y - a.transform->y;
    const float apart = std::hypot(sx, sy);
    float nx = 0.0f, ny = 0.0f; // from a towards b
    if (apart >= SAME_SPOT) {
        nx = sx / apart;
        ny = sy / apart;
    } else {
        const bool aFirst = a.id < b.id;
        const float heading = aFirst ? a.collision->rotation : b.collision->rotation;
        nx = (aFirst ? 1.0f : -1.0f) * std::cos(heading);
        ny = (aFirst ? 1.0f : -1.0f) * std::sin(heading);
    }
    return {{a.transform->x + nx * CONTACT_REACH, a.transform->y + ny * CONTACT_REACH, 0.0f},
            {b.transform->x - nx * CONTACT_REACH, b.transform->y - ny * CONTACT_REACH, 0.0f}};
}

} // namespace

CollisionSYS& CollisionSYS::instance() {
    static CollisionSYS system;
    return system;
}

void CollisionSYS::initEntity(CollisionCMP& collision) const {
    addCollisionBox(collision, STANDARD_BODY);
    addCollisionBox(collision, STANDARD_LANCE);
}

void CollisionSYS::addCollisionBox(CollisionCMP& collision, CollisionBox box) const {
    VEXIL_CHECK(collision.boxCount < CollisionCMP::MAX_BOXES,
                "a CollisionCMP holds at most " + std::to_string(CollisionCMP::MAX_BOXES) + " boxes");
    collision.boxes[collision.boxCount] = box;
    ++collision.boxCount;
}

CollisionBox* CollisionSYS::getCollisionPointer(EntityRef& ref, CollisionLayer layer) const {
    const std::size_t count = std::min<std::size_t>(ref.collision->boxCount, CollisionCMP::MAX_BOXES);
    for (std::size_t i = 0; i < count; ++i) {
        CollisionBox& box = ref.collision->boxes[i];
        if (box.layer == layer && box.active) return &box;
    }
    return nullptr;
}

bool CollisionSYS::checkHeightOverlap(EntityRef a, EntityRef b, const CollisionBox* boxA,
                                      const CollisionBox* boxB) const {
    const float bottomA = a.transform->z + boxA->offsetZ, topA = bottomA + boxA->height;
    const float bottomB = b.transform->z + boxB->offsetZ, topB = bottomB + boxB->height;
    return topA > bottomB && topB > bottomA;
}

CollisionSYS::OBB_2D CollisionSYS::calculateOBB(EntityRef ref, const CollisionBox* box) const {
    const float r = ref.collision->rotation;
    const float c = std::cos(r), s = std::sin(r);
    return {ref.transform->x + box->offsetForward * c - box->offsetLateral * s,
            ref.transform->y + box->offsetForward * s + box->offsetLateral * c, box->sizeX / 2.0f, box->sizeY / 2.0f, r};
}

void CollisionSYS::getBoxVertex(const OBB_2D& box, float corners[4][2]) const {
    const float local[4][2] = {{box.halfX, box.halfY}, {-box.halfX, box.halfY}, {-box.halfX, -box.halfY},
                               {box.halfX, -box.halfY}};
    const float c = std::cos(box.angle), s = std::sin(box.angle);
    for (int i = 0; i < 4; ++i) {
        corners[i][0] = local[i][0] * c - local[i][1] * s + box.centerX;
        corners[i][1] = local[i][0] * s + local[i][1] * c + box.centerY;
    }
}

CollisionSYS::OBBCollisionResult CollisionSYS::checkOBBCollision(const OBB_2D& a, const OBB_2D& b) const {
    const float ca = std::cos(a.angle), sa = std::sin(a.angle);
    const float cb = std::cos(b.angle), sb = std::sin(b.angle);
    const float axes[4][2] = {{ca, sa}, {-sa, ca}, {cb, sb}, {-sb, cb}};
    const float dx = b.centerX - a.centerX, dy = b.centerY - a.centerY;
    float smallest = 0.0f;
    int chosen = -1;
    for (int k = 0; k < 4; ++k) {
        const float ux = axes[k][0], uy = axes[k][1];
        const float rA = std::fabs((ca * ux + sa * uy) * a.halfX) + std::fabs((-sa * ux + ca * uy) * a.halfY);
        const float rB = std::fabs((cb * ux + sb * uy) * b.halfX) + std::fabs((-sb * ux + cb * uy) * b.halfY);
        const float overlap = rA + rB - std::fabs(dx * ux + dy * uy);
        // Not "overlap <= 0": a NaN overlap (a broken position) must not count as touching either.
        if (!(overlap > 0.0f)) return {};
        if (chosen < 0 || overlap < smallest) {
            smallest = overlap;
            chosen = k;
        }
    }
    float nx = axes[chosen][0], ny = axes[chosen][1];
    if (dx * nx + dy * ny < 0.0f) {
        nx = -nx;
        ny = -ny;
    }
    float corners[4][2];
    getBoxVertex(a, corners);
    int furthest = 0;
    for (int i = 1; i < 4; ++i)
        if (corners[i][0] * nx + corners[i][1] * ny > corners[furthest][0] * nx + corners[furthest][1] * ny) furthest = i;
    return {true, {corners[furthest][0], corners[furthest][1], 0.0f}};
}

void CollisionSYS::recordOther(KnightContactsCMP& contacts, const EntityRef& knight, const EntityRef& other) {
    knight.collision->other = other.knight;
    for (auto& entry : contacts.others)
        if (entry.first == knight.id) {
            entry.second = other.id;
            return;
        }
    contacts.others.emplace_back(knight.id, other.id);
}

void CollisionSYS::checkLanceCollisions(std::vector<EntityRef>& list, KnightContactsCMP& contacts) {
    for (EntityRef& attacker : list) {
        const CollisionBox* lance = getCollisionPointer(attacker, CollisionLayer::Lance);
        if (lance == nullptr) continue;
        for (EntityRef& target : list) {
            if (target.index == attacker.index) continue;
            const CollisionBox* body = getCollisionPointer(target, CollisionLayer::Body);
            if (body == nullptr || !checkHeightOverlap(attacker, target, lance, body)) continue;
            const OBBCollisionResult result = checkOBBCollision(calculateOBB(attacker, lance), calculateOBB(target, body));
            if (!result.hit) continue;
            target.collision->lanceHitPoint = result.contactPoint;
            target.collision->lanceHit = true;
            recordOther(contacts, target, attacker);
        }
    }
}

void CollisionSYS::checkCharacterCollisions(std::vector<EntityRef>& list, KnightContactsCMP& contacts) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CollisionBox* bodyI = getCollisionPointer(list[i], CollisionLayer::Body);
        if (bodyI == nullptr) continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const CollisionBox* bodyJ = getCollisionPointer(list[j], CollisionLayer::Body);
            if (bodyJ == nullptr || !checkHeightOverlap(list[i], list[j], bodyI, bodyJ)) continue;
            const OBBCollisionResult result = checkOBBCollision(calculateOBB(list[i], bodyI), calculateOBB(list[j], bodyJ));
            if (!result.hit) continue;
            list[i].collision->characterHit = list[j].collision->characterHit = true;
            const auto [pointI, pointJ] = contactPoints(list[i], list[j], result.contactPoint);
            list[i].collision->characterHitPoint = pointI;
            list[j].collision->characterHitPoint = pointJ;
            recordOther(contacts, list[i], list[j]);
            recordOther(contacts, list[j], list[i]);
        }
    }
}

void CollisionSYS::update(vexil::EntityManager& store) {
    refs.clear();
    KnightContactsCMP& contacts = store.getSingletonComponent<KnightContactsCMP>();
    contacts.others.clear();
    store.foreach<vexil::TypeList<TransformCMP, CollisionCMP, KnightCMP>>(
        [&](const vexil::EntityManager::EntityNew& entity, TransformCMP& transform, CollisionCMP& collision,
            KnightCMP& knight) {
            collision.characterHit = false;
            collision.lanceHit = false;
            collision.other = nullptr;
            refs.push_back({refs.size(), entity.id, &transform, &collision, &knight});
        });
    checkLanceCollisions(refs, contacts);
    checkCharacterCollisions(refs, contacts);
}

KnightCMP* CollisionSYS::otherKnight(vexil::EntityManager& store, std::uint64_t knightId,
                                     const CollisionCMP& results) const {
    if (results.other == nullptr) return nullptr;
    for (const auto& [knight, other] : store.getSingletonComponent<KnightContactsCMP>().others) {
        if (knight != knightId) continue;
        vexil::EntityManager::EntityNew* record = store.getEntityById(other);
        if (record == nullptr || !record->hasComponent<KnightCMP>()) return nullptr;
        return &store.getComponent<KnightCMP>(*record);
    }
    return nullptr;
}
