#pragma once
#include <cstddef>
#include <cstdint>
#include <tuple>
#include "ComponentPool.hpp"
#include "TypeList.hpp"

namespace vexil {

// The component part of an entity store: one fixed pool per component type and one value of each
// singleton component. Everything lives inside the object (several MB for the game's store), so
// a store never allocates for its pools.
template <typename CMPList, typename TAGList, typename SNGCMPList, std::size_t Capacity>
struct ComponentStorage {
    template <typename CMP>
    using Pool = ComponentPool<CMP, Capacity>;

    template <typename... CMPs>
    using PoolTuple = std::tuple<Pool<CMPs>...>;

    typename CMPList::template applyTo<PoolTuple> pools{};        // one pool per component type, list order
    typename SNGCMPList::template applyTo<std::tuple> singletons{}; // value-initialised

    template <typename CMP>
    Pool<CMP>& pool() { return std::get<CMPList::template indexOf<CMP>()>(pools); }
    template <typename CMP>
    const Pool<CMP>& pool() const { return std::get<CMPList::template indexOf<CMP>()>(pools); }

    template <typename SNG>
    SNG& singleton() { return std::get<SNGCMPList::template indexOf<SNG>()>(singletons); }
    template <typename SNG>
    const SNG& singleton() const { return std::get<SNGCMPList::template indexOf<SNG>()>(singletons); }
};

} // namespace vexil
