/*
 * Flags each computer knight dead once and queues its id, so removeAll() can delete it after the
 * pass ends.
 */
#include "systems/DefeatedKnights.hpp"

#include "systems/OneShotSound.hpp"

void DefeatedKnights::note(vexil::EntityManager& em, const vexil::EntityManager::EntityNew& entity, KnightCMP& knight,
                           const TransformCMP& transform) {
    // The dead flag keeps a repeat note from queuing or voicing the same knight twice.
    if (!entity.hasTag<AITag>() || knight.dead) return;
    knight.dead = true;
    ids_.push_back(entity.id);
    playOneShot(em, knight.deathEvent, {transform.x, transform.y, transform.z}, true);
}

void DefeatedKnights::removeAll(vexil::EntityManager& em) {
    for (std::uint64_t id : ids_) em.removeEntityById(id);
    ids_.clear();
}
