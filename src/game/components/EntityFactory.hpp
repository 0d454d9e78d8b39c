#pragma once
// Builds the kinds of entity the game creates most: a new record, its tag, and the tag's fixed
// list of components (its archetype), in the archetype's order. The components the caller passes
// are stored as given; every other component of the archetype gets its default.
//
//   auto& knight = EntityFactory<PlayerTag>::create(store, Model3D_CMP{...});
//   auto& barrel = EntityFactory<PowerupTag>::create(store, TransformCMP{...}, ItemCMP{...}, Model3D_CMP{...});
//
// A pool that is full while the entity is being built throws "No space left in the slotmap"; the
// half-built entity is removed first, so the store is left as it was before the call. It may be
// called inside a pass: the new record lies behind the pass's end, so removing it moves nothing.

#include <type_traits>
#include <utility>

#include "components/Components.hpp"

// The archetype of a tag; a tag without one has no factory.
template <typename Tag>
struct Archetype;

template <>
struct Archetype<PlayerTag> {
    using Components = vexil::TypeList<TransformCMP, KnightCMP, Model3D_CMP, CollisionCMP, TargetingCMP, RagdollCMP,
                                       EnvironmentProbeCMP>;
};
template <>
struct Archetype<AITag> {
    using Components =
        vexil::TypeList<TransformCMP, KnightCMP, Model3D_CMP, CollisionCMP, AI_CMP, AISkinCMP, EnvironmentProbeCMP>;
};
template <>
struct Archetype<OnlinePlayerTag> {
    using Components =
        vexil::TypeList<TransformCMP, Model3D_CMP, CollisionCMP, KnightCMP, InterpolationCMP, TargetingCMP>;
};
template <>
struct Archetype<PowerupTag> {
    using Components = vexil::TypeList<TransformCMP, ItemCMP, Model3D_CMP>;
};
template <>
struct Archetype<ProjectileTag> {
    using Components = vexil::TypeList<TransformCMP, ProjectileCMP, Model3D_CMP, CollisionCMP>;
};
template <>
struct Archetype<TrapTag> {
    using Components = vexil::TypeList<TransformCMP, TrapCMP, Model3D_CMP>;
};

template <typename Tag>
class EntityFactory {
public:
    using Components = typename Archetype<Tag>::Components;

    // Appends a new entity with Tag and the archetype's components; returns its record (valid
    // until a removal moves records). Each given component must belong to the archetype, once.
    // The components are taken by value, so both create(store, a, b) and the explicit
    // create<A, B>(store, a, b) accept lvalues (copied) and temporaries (moved).
    template <typename... Given>
    static vexil::EntityManager::EntityNew& create(vexil::EntityManager& store, Given... given) {
        static_assert((Components::template contains<std::remove_cvref_t<Given>> && ...),
                      "a given component is not in this tag's archetype");
        static_assert(vexil::TypeList<std::remove_cvref_t<Given>...>::hasDistinctTypes,
                      "a component is given twice");
        auto& entity = store.createEntity();
        entity.template addTag<Tag>();
        try {
            Components::forEach([&](auto type) {
                using Component = typename decltype(type)::type;
                if constexpr ((std::is_same_v<Component, std::remove_cvref_t<Given>> || ...))
                    store.template addComponent<Component>(entity, std::move(pick<Component>(given...)));
                else
                    store.template addComponent<Component>(entity);
            });
        } catch (...) {
            store.removeEntity(entity);
            throw;
        }
        return entity;
    }

private:
    // The argument whose type is Wanted.
    template <typename Wanted, typename First, typename... Rest>
    static auto& pick(First& first, Rest&... rest) {
        if constexpr (std::is_same_v<std::remove_cvref_t<First>, Wanted>)
            return first;
        else
            return pick<Wanted>(rest...);
    }
};
