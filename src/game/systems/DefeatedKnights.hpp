#pragma once
// Knights brought to 0 health by a thrown lance or a scarecrow trap. A computer knight is out at
// once, as one killed by a couched lance in the fight is: its death voice plays where it stood and
// it leaves the store after the pass that killed it (so it is out on every path of the match,
// also under the death screen and while spectating, where the match's death pass does not run).
// Any other knight keeps its 0 health for the match's own death handling: the player's death
// sequence offline, the server online.
#include <cstdint>
#include <vector>

#include "components/Components.hpp"

class DefeatedKnights {
public:
    // Call when `knight` has just reached 0 health; safe inside a pass.
    void note(vexil::EntityManager& em, const vexil::EntityManager::EntityNew& entity, KnightCMP& knight,
              const TransformCMP& transform);
    // After the pass: removes every noted computer knight that is still in the store.
    void removeAll(vexil::EntityManager& em);
    void clear() { ids_.clear(); }

private:
    std::vector<std::uint64_t> ids_;
};
