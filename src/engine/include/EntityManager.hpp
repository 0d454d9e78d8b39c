#pragma once
// The entity-component store of a scene.
//
// Iteration rules: what code may do inside a foreach callback
// ------------------------------------------------------------
// A pass, foreach<Components, Tags>(f), fixes the number of records when it starts and calls
// f(record, components...) for each of them that has all the listed components and tags, in
// record order, once each. Inside f:
//  - Read and write the components handed in and the record's fields: yes.
//  - Create entities (createEntity, then add components or tags to the new record): yes. New
//    records are appended behind the end the pass fixed and are not visited by it; the next pass
//    sees them. Appending never moves existing records or pool values, so every reference the
//    callback holds stays valid.
//  - Add a component to any entity, the visited one included: yes (pool values never move on
//    addition).
//  - Remove a component: yes, but freeing a value moves its pool's last value into the hole, so
//    afterwards no reference to a component of that type may be used again in this callback;
//    fetch it anew with getComponent. Later records of the pass are reached correctly.
//  - Remove an entity: no. Removal moves the store's last record into the removed record's place,
//    under the running pass; removeEntity during a pass stops the program with a check. Collect
//    the ids during the pass and after it remove each id that still has a record
//    (removeEntityById); an id collected twice is then harmless. The one exception: an entity
//    created during the pass may be removed in it (it lies behind the pass's end, so no record the
//    pass visits moves); the entity factory relies on this to undo a half-built entity.
//  - Keep references beyond the callback: no. Between frames hold entity ids. A record reference
//    lasts until a removal moves records; a component reference until a value of its pool is freed.
//
// Costs: a pass is one linear walk over the densely stored records testing two masks each, then
// one generation-checked index lookup per listed component, and never allocates. getEntityById is
// a constant-time lookup in an id index. Creating entities allocates only when the records outgrow
// the reservation given to the constructor; components allocate only for their own members.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "Check.hpp"
#include "ComponentStorage.hpp"
#include "EntityIdCounter.hpp"
#include "EntityIdIndex.hpp"
#include "Slotmap.hpp"
#include "TypeList.hpp"
#include "TypeName.hpp"

namespace vexil {

// CMPList, TAGList, SNGCMPList: TypeLists of the component, tag and singleton-component types.
// Capacity: the number of live values each component pool holds.
template <typename CMPList, typename TAGList, typename SNGCMPList, std::size_t Capacity>
class BasicEntityManager {
    static_assert(isTypeList<CMPList> && isTypeList<TAGList> && isTypeList<SNGCMPList>,
                  "the store is built over three TypeLists");
    static_assert(CMPList::hasDistinctTypes && TAGList::hasDistinctTypes && SNGCMPList::hasDistinctTypes,
                  "a type appears once in its list");
    static_assert(CMPList::size <= 32, "the component mask holds 32 component types");
    static_assert(TAGList::size <= 8, "the tag mask holds 8 tags");

public:
    using Storage = ComponentStorage<CMPList, TAGList, SNGCMPList, Capacity>;
    using ComponentMask = std::uint32_t;
    using TagMask = std::uint8_t;
    using key_type = SlotKey<std::uint32_t>;
    template <typename CMP>
    using to_keytype = typename Storage::template Pool<CMP>::key_type;

    // The record of one entity: plain data, copied as a value (never the components).
    struct EntityNew {
        std::uint64_t id{0};                         // unique in the process; 0 only in records not made by createEntity
        ComponentMask cmp_mask{0};                   // bit i: has the component of index i in CMPList
        TagMask tag_mask{0};                         // bit j: carries the tag of index j in TAGList
        std::array<key_type, CMPList::size> keys{};  // pool key per component type; meaningless while its bit is clear

        template <typename CMP>
        bool hasComponent() const { return (cmp_mask & componentBit<CMP>()) != 0; }

        // The pool key of a component the entity has.
        template <typename CMP>
        to_keytype<CMP> getComponentKey() const {
            VEXIL_CHECK(hasComponent<CMP>(), "entity " + std::to_string(id) + " has no " +
                                                 std::string{typeName<CMP>()} + ": hasComponent<CMP>()");
            return keys[CMPList::template indexOf<CMP>()];
        }

        template <typename TAG>
        bool hasTag() const { return (tag_mask & tagBit<TAG>()) != 0; }

        // Tags are set when an entity is made and never cleared.
        template <typename TAG>
        void addTag() { tag_mask |= tagBit<TAG>(); }
    };

    // Reserves room for `reservedRecords` entities so that creating that many never allocates.
    explicit BasicEntityManager(std::size_t reservedRecords = 0) {
        chunks_.reserve(16);
        do addChunk();
        while (chunks_.size() * ChunkSize < reservedRecords);
    }
    BasicEntityManager(const BasicEntityManager&) = delete;
    BasicEntityManager& operator=(const BasicEntityManager&) = delete;

    // Appends a record with a fresh id, no components and no tags.
    EntityNew& createEntity() {
        if (count_ == chunks_.size() * ChunkSize) addChunk();
        EntityNew& record = recordAt(count_);
        record = EntityNew{};
        record.id = EntityIdCounter::take();
        ids_.insert(record.id, static_cast<std::uint32_t>(count_));
        ++count_;
        return record;
    }

    std::size_t entityCount() const { return count_; }
    // Records the store holds before creating one more allocates: the reservation given to the
    // constructor, rounded up to whole chunks, and any chunks added since.
    std::size_t recordCapacity() const { return chunks_.size() * ChunkSize; }

    // The entity's component of type CMP; when it has none yet, one built from `args`
    // (CMP's default without arguments). An existing component is returned unchanged.
    // Throws "No space left in the slotmap" when CMP's pool is full; the entity is then unchanged.
    template <typename CMP, typename... Args>
    CMP& addComponent(EntityNew& e, Args&&... args) {
        if (e.template hasComponent<CMP>()) return getComponent<CMP>(e);
        return store<CMP>(e, makeComponent<CMP>(std::forward<Args>(args)...));
    }

    // Stores `value` as the entity's component of type CMP. The entity must not have one yet:
    // overwriting the key would strand the old value in its pool for the rest of the scene.
    template <typename CMP>
    CMP& createNewComponent(EntityNew& e, const CMP& value) { return store<CMP>(e, value); }
    template <typename CMP>
    CMP& createNewComponent(EntityNew& e, CMP&& value) { return store<CMP>(e, std::move(value)); }

    // The entity's component of type CMP; the entity must have it.
    template <typename CMP>
    CMP& getComponent(const EntityNew& e) { return storage_.template pool<CMP>()[e.template getComponentKey<CMP>()]; }
    template <typename CMP>
    const CMP& getComponent(const EntityNew& e) const {
        return storage_.template pool<CMP>()[e.template getComponentKey<CMP>()];
    }

    // Frees the entity's component of type CMP if it has one. A stale key (a copy of a record
    // whose components are gone) leaves the pool alone; the bit is cleared either way.
    template <typename CMP>
    void removeComponent(EntityNew& e) {
        if (!e.template hasComponent<CMP>()) return;
        auto& pool = storage_.template pool<CMP>();
        const auto key = e.keys[CMPList::template indexOf<CMP>()];
        if (pool.is_valid(key)) pool.free(key);
        e.cmp_mask &= static_cast<ComponentMask>(~componentBit<CMP>());
    }

    // Number of live components of type CMP in the store.
    template <typename CMP>
    std::size_t componentCount() const { return storage_.template pool<CMP>().size(); }

    // The store's one instance of a singleton component.
    template <typename SNG>
    SNG& getSingletonComponent() { return storage_.template singleton<SNG>(); }
    template <typename SNG>
    const SNG& getSingletonComponent() const { return storage_.template singleton<SNG>(); }

    // The record carrying `id`, or nullptr when no record does (the entity was removed).
    EntityNew* getEntityById(std::uint64_t id) { return findById(*this, id); }
    const EntityNew* getEntityById(std::uint64_t id) const { return findById(*this, id); }

    // Frees all of the entity's components and removes its record; the last record moves into its
    // place. During a pass only an entity created in that pass may be removed (see the iteration
    // rules above). A record that is not in the store (a copy of a removed one) only has its
    // still-valid components freed.
    void removeEntity(EntityNew& e) {
        const std::size_t position = positionOf(e);
        VEXIL_CHECK(passEnd_ == NoPass || position >= passEnd_,
                    "removeEntity of entity " + std::to_string(e.id) +
                        " during a foreach pass would move records under the pass: "
                        "collect the ids and remove them after the pass");
        CMPList::forEach([&](auto type) { removeComponent<typename decltype(type)::type>(e); });
        if (position == count_) return;
        ids_.erase(recordAt(position).id);
        const std::size_t last = count_ - 1;
        if (position != last) {
            recordAt(position) = recordAt(last);
            ids_.move(recordAt(position).id, static_cast<std::uint32_t>(position));
        }
        --count_;
    }

    // Removes the entity carrying `id` if one still does; returns whether it did.
    bool removeEntityById(std::uint64_t id) {
        EntityNew* e = getEntityById(id);
        if (e == nullptr) return false;
        removeEntity(*e);
        return true;
    }

    // Calls f(record, components...) for every entity that has all components of CMPs and all
    // tags of TAGs, in record order (see the iteration rules above). CMPs and TAGs are TypeLists.
    template <typename CMPs, typename TAGs = TypeList<>, typename F>
    void foreach(F&& f) { foreach_impl(*this, f, CMPs{}, TAGs{}); }
    template <typename CMPs, typename TAGs = TypeList<>, typename F>
    void foreach(F&& f) const { foreach_impl(*this, f, CMPs{}, TAGs{}); }

private:
    // Records live in fixed-size chunks that are never moved or freed while the store lives, so
    // appending a record never moves the others: a pass's callback may create entities and keep
    // using its references.
    static constexpr std::size_t ChunkSize = 256;
    static constexpr std::size_t NoPass = ~std::size_t{0};

    template <typename CMP>
    static constexpr ComponentMask componentBit() {
        return ComponentMask{1} << CMPList::template indexOf<CMP>();
    }
    template <typename TAG>
    static constexpr TagMask tagBit() {
        return static_cast<TagMask>(1u << TAGList::template indexOf<TAG>());
    }

    template <typename CMP, typename... Args>
    static CMP makeComponent(Args&&... args) {
        if constexpr (std::is_constructible_v<CMP, Args...>) return CMP(std::forward<Args>(args)...);
        else return CMP{std::forward<Args>(args)...};
    }

    template <typename CMP, typename Value>
    CMP& store(EntityNew& e, Value&& value) {
        VEXIL_CHECK(!e.template hasComponent<CMP>(),
                    "entity " + std::to_string(e.id) + " already has a " + std::string{typeName<CMP>()} +
                        ": storing another would strand the old one (use addComponent or getComponent)");
        auto& pool = storage_.template pool<CMP>();
        const auto key = pool.push_back(std::forward<Value>(value));
        e.keys[CMPList::template indexOf<CMP>()] = key;
        e.cmp_mask |= componentBit<CMP>();
        return pool[key];
    }

    void addChunk() {
        chunks_.push_back(std::make_unique<EntityNew[]>(ChunkSize));
        ids_.reserve(chunks_.size() * ChunkSize);
    }

    EntityNew& recordAt(std::size_t position) { return chunks_[position / ChunkSize][position % ChunkSize]; }
    const EntityNew& recordAt(std::size_t position) const { return chunks_[position / ChunkSize][position % ChunkSize]; }

    // Position of `e` among the live records: found by address when `e` lives in the store, else
    // by id; count_ when no live record is `e`.
    std::size_t positionOf(const EntityNew& e) const {
        const std::less<const EntityNew*> before;
        for (std::size_t chunk = 0; chunk * ChunkSize < count_; ++chunk) {
            const EntityNew* first = chunks_[chunk].get();
            const std::size_t live = std::min(ChunkSize, count_ - chunk * ChunkSize);
            if (!before(&e, first) && before(&e, first + live))
                return chunk * ChunkSize + static_cast<std::size_t>(&e - first);
        }
        const std::uint32_t position = ids_.find(e.id);
        return position == EntityIdIndex::NotFound ? count_ : position;
    }

    // Calls visit(record) for each of the first `count` records, in order.
    template <typename Self, typename Visit>
    static void walk(Self& self, std::size_t count, Visit&& visit) {
        using Record = std::conditional_t<std::is_const_v<Self>, const EntityNew, EntityNew>;
        for (std::size_t first = 0; first < count; first += ChunkSize) {
            Record* chunk = self.chunks_[first / ChunkSize].get();
            const std::size_t live = std::min(ChunkSize, count - first);
            for (std::size_t i = 0; i < live; ++i) visit(chunk[i]);
        }
    }

    template <typename Self>
    static auto findById(Self& self, std::uint64_t id) {
        using Record = std::conditional_t<std::is_const_v<Self>, const EntityNew, EntityNew>;
        const std::uint32_t position = self.ids_.find(id);
        return position == EntityIdIndex::NotFound ? static_cast<Record*>(nullptr) : &self.recordAt(position);
    }

    // Keeps passEnd_ at the smallest end of the passes running on the store, so that removeEntity
    // can refuse to move records any of them will visit, even if a callback throws.
    struct PassScope {
        PassScope(std::size_t& passEnd, std::size_t end) : passEnd_{passEnd}, outer_{passEnd} {
            passEnd_ = std::min(passEnd_, end);
        }
        ~PassScope() { passEnd_ = outer_; }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
        std::size_t& passEnd_;
        std::size_t outer_;
    };

    template <typename Self, typename F, typename... CMPs, typename... TAGs>
    static void foreach_impl(Self& self, F& f, TypeList<CMPs...>, TypeList<TAGs...>) {
        constexpr ComponentMask wantedComponents = (ComponentMask{0} | ... | componentBit<CMPs>());
        constexpr TagMask wantedTags = static_cast<TagMask>((0u | ... | tagBit<TAGs>()));
        using Record = std::conditional_t<std::is_const_v<Self>, const EntityNew, EntityNew>;
        const PassScope pass{self.passEnd_, self.count_};
        walk(self, self.count_, [&](Record& e) {
            if ((e.cmp_mask & wantedComponents) == wantedComponents && (e.tag_mask & wantedTags) == wantedTags)
                f(e, self.storage_.template pool<CMPs>()[e.keys[CMPList::template indexOf<CMPs>()]]...);
        });
    }

    std::vector<std::unique_ptr<EntityNew[]>> chunks_; // records, ChunkSize a chunk
    std::size_t count_{0};                             // live records: positions 0..count_-1
    EntityIdIndex ids_;                                // id -> position of every live record
    mutable std::size_t passEnd_{NoPass};              // records below it are visited by a running pass
    Storage storage_;
};

} // namespace vexil
