#pragma once
// Box collision between knights: once per frame it decides which couched lances strike another
// knight's body and which knights bump into each other, testing each box as an oriented rectangle
// on the ground plane with a separate height interval. The results go into the knights'
// CollisionCMP and are read in the next frame by the physics and the fight.
//
// CollisionCMP::other keeps its wire meaning (a pointer, null in decoded network records), but
// nobody may follow it: knights can be removed between this pass and its readers, which moves
// other knights' components. The pass also records, per struck knight, the entity id of the
// other knight (in the store's KnightContactsCMP); readers resolve that id with otherKnight().
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>
#include "components/Components.hpp"
#include "vec3D.hpp"

class CollisionSYS {
public:
    // The work record of one knight for this frame's pass.
    struct EntityRef {
        std::uint64_t index{0};             // running number in this frame's list
        std::uint64_t id{0};                // the knight's entity id
        TransformCMP* transform{nullptr};
        CollisionCMP* collision{nullptr};
        KnightCMP* knight{nullptr};
    };
    // An oriented rectangle on the ground plane.
    struct OBB_2D {
        float centerX{0.0f}, centerY{0.0f};
        float halfX{0.0f}, halfY{0.0f}; // half length (along the angle) and half width
        float angle{0.0f};              // radians
    };
    struct OBBCollisionResult {
        bool hit{false};
        vexil::vec3D<float> contactPoint{}; // the corner of the first box that reaches furthest into the second, z = 0
    };

    static CollisionSYS& instance();

    void init() {}
    // Gives a knight its body box and its lance box.
    void initEntity(CollisionCMP& collision) const;
    // Appends a box; the caller keeps the count within CollisionCMP::MAX_BOXES (checked).
    void addCollisionBox(CollisionCMP& collision, CollisionBox box) const;

    // The first active box of the layer, or null.
    CollisionBox* getCollisionPointer(EntityRef& ref, CollisionLayer layer) const;
    bool checkHeightOverlap(EntityRef a, EntityRef b, const CollisionBox* boxA, const CollisionBox* boxB) const;
    OBB_2D calculateOBB(EntityRef ref, const CollisionBox* box) const;
    void getBoxVertex(const OBB_2D& box, float corners[4][2]) const;
    OBBCollisionResult checkOBBCollision(const OBB_2D& a, const OBB_2D& b) const;
    void checkLanceCollisions(std::vector<EntityRef>& refs, KnightContactsCMP& contacts);
    void checkCharacterCollisions(std::vector<EntityRef>& refs, KnightContactsCMP& contacts);

    // Clears every knight's results and writes this frame's.
    void update(vexil::EntityManager& store);

    // The knight recorded by the store's last pass as the other party of `knightId`'s hit or bump;
    // null when that pass recorded none for it (results received from the network carry no other
    // party), or when that knight has since left the store.
    KnightCMP* otherKnight(vexil::EntityManager& store, std::uint64_t knightId, const CollisionCMP& results) const;

private:
    CollisionSYS() = default;
    static void recordOther(KnightContactsCMP& contacts, const EntityRef& knight, const EntityRef& other);

    std::vector<EntityRef> refs; // this pass's knights (kept to reuse its memory)
};
