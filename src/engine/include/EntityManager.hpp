#pragma once
// The entity-component store of a scene.
//
// Iteration rules: what code may do inside a foreach callback
// ------------------------------------------------------------
// A pass, foreach<Components, Tags>(f), fixes the number of records when it starts and calls
// f(record, components...) for each of them that has all the listed components and tags when the
// pass reaches it, in record order, once each. Inside f:
//  - Read and write the components handed in and the record's fields: yes.
//  - Create entities (createEntity, then add components or tags to the new record): yes. New
//    records are appended behind the end the pass fixed and are not visited by it; the next pass
//    sees them. Appending never moves existing records or pool values, so every reference the
//    callback holds stays valid.
//  - Add a component or a tag to any entity, the visited one included: yes (pool values never
//    move on addition). A record the pass has not reached yet and that now matches is visited.
//  - Remove a component: yes, but freeing a value moves its pool's last value into the hole, so
//    afterwards no reference to a component of that type may be used again in this callback;
//    fetch it anew with getComponent. A record the pass has not reached yet and that no longer
//    matches is skipped; later records are reached correctly.
//  - Remove an entity: no. Removal moves the store's last record into the removed record's place,
//    under the running pass; removeEntity during a pass stops the program with a check. Collect
//    the ids during the pass and after it remove each id that still has a record
//    (removeEntityById); an id collected twice is then harmless. The one exception: an entity
//    created during the pass may be removed in it (it lies behind the pass's end, so no record the
//    pass visits moves); the entity factory relies on this to undo a half-built entity.
//  - Keep references beyond the callback: no. Between frames hold entity ids. A record reference
//    lasts until a removal moves records; a component reference until a value of its pool is freed.
//
// Layout and costs: a record holds the id and the two masks (16 bytes); the slot of each
// component in its pool is kept per component type beside the records, and each pool value knows
// the position of its owner's record. A pass whose smallest listed pool is small walks that pool,
// marks the owners' positions and visits them in record order, so it costs the matching entities
// rather than the store. A pass over components and no tag whose pools keep their values in
// record order (the usual case when entities are created with their components and removed
// whole) walks the pools side by side without reading the records. Any other pass walks the
// records testing both masks with one comparison. Passes never allocate. getEntityById is a constant-time lookup in an id
// index; removal finds the record through it or through the position the record carries. Creating
// entities allocates when the records outgrow the reservation given to the constructor, and when
// the live entities' ids spread over more pages of the id index than it has held so far (a page
// covers 1024 consecutive ids; emptied pages are reused); components allocate only for their own
// members.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "Check.hpp"
#include "ComponentStorage.hpp"
#include "EntityIdCounter.hpp"
#include "EntityIdIndex.hpp"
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

    // The record of one entity: plain data, copied as a value (never the components). A copy
    // still names its entity through the id; the store's operations accept it as long as the
    // entity lives.
    struct EntityNew {
        std::uint64_t id{0};       // unique in the process; 0 only in records not made by createEntity
        ComponentMask cmp_mask{0}; // bit i: has the component of index i in CMPList
        TagMask tag_mask{0};       // bit j: carries the tag of index j in TAGList

        template <typename CMP>
        bool hasComponent() const { return (cmp_mask & componentBit<CMP>()) != 0; }

        template <typename TAG>
        bool hasTag() const { return (tag_mask & tagBit<TAG>()) != 0; }

        // Tags are set when an entity is made and never cleared.
        template <typename TAG>
        void addTag() { tag_mask |= tagBit<TAG>(); }

    private:
        friend class BasicEntityManager;
        // Where the store keeps this record; lets the store find a record it handed out without a
        // search. Packed into the padding after the masks so that a record stays 16 bytes.
        std::uint32_t position_ : 24 {0};
    };
    static_assert(sizeof(EntityNew) == 16, "a pass reads four records per cache line");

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
        VEXIL_CHECK(count_ < MaxRecords, "the store holds at most " + std::to_string(MaxRecords) + " entities");
        if (count_ == chunks_.size() * ChunkSize) addChunk();
        EntityNew& record = recordAt(count_);
        record = EntityNew{};
        record.id = EntityIdCounter::take();
        record.position_ = static_cast<std::uint32_t>(count_);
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
        const std::uint32_t position = livePosition(e);
        if (recordAt(position).template hasComponent<CMP>()) return valueAt<CMP>(*this, position);
        return store<CMP>(e, position, makeComponent<CMP>(std::forward<Args>(args)...));
    }

    // Stores `value` as the entity's component of type CMP. The entity must not have one yet:
    // overwriting it would strand the old value in its pool for the rest of the scene.
    template <typename CMP>
    CMP& createNewComponent(EntityNew& e, const CMP& value) { return store<CMP>(e, livePosition(e), value); }
    template <typename CMP>
    CMP& createNewComponent(EntityNew& e, CMP&& value) { return store<CMP>(e, livePosition(e), std::move(value)); }

    // The entity's component of type CMP; the entity must have it.
    template <typename CMP>
    CMP& getComponent(const EntityNew& e) { return valueAt<CMP>(*this, livePosition(e)); }
    template <typename CMP>
    const CMP& getComponent(const EntityNew& e) const { return valueAt<CMP>(*this, livePosition(e)); }

    // Frees the entity's component of type CMP if it has one. A copy of a record whose entity is
    // gone leaves the store alone; the copy's bit is cleared either way.
    template <typename CMP>
    void removeComponent(EntityNew& e) {
        const std::uint32_t position = positionOf(e);
        if (position != NotFound && recordAt(position).template hasComponent<CMP>()) {
            freeComponent<CMP>(position);
            recordAt(position).cmp_mask &= static_cast<ComponentMask>(~componentBit<CMP>());
        }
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
    // rules above). A copy of a record whose entity is gone changes nothing.
    void removeEntity(EntityNew& e) {
        const std::uint32_t position = positionOf(e);
        VEXIL_CHECK(position == NotFound || position >= passEnd_,
                    "removeEntity of entity " + std::to_string(e.id) +
                        " during a foreach pass would move records under the pass: "
                        "collect the ids and remove them after the pass");
        if (position == NotFound) return;
        removeAt(position);
    }

    // Removes the entity carrying `id` if one still does; returns whether it did.
    bool removeEntityById(std::uint64_t id) {
        const std::uint32_t position = ids_.find(id);
        if (position == EntityIdIndex::NotFound) return false;
        VEXIL_CHECK(position >= passEnd_, "removeEntity of entity " + std::to_string(id) +
                                              " during a foreach pass would move records under the pass: "
                                              "collect the ids and remove them after the pass");
        removeAt(position);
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
    // using its references. Large chunks keep a walk over the records a plain stream.
    static constexpr std::size_t ChunkSize = 4096;
    static constexpr std::size_t MaxRecords = (std::size_t{1} << 24) - 1;
    static constexpr std::uint32_t NotFound = EntityIdIndex::NotFound;
    // Selective passes nested deeper than this walk the records instead.
    static constexpr std::size_t MaxSelectivePasses = 4;
    // A pass walks its smallest listed pool instead of the records when that pool holds fewer
    // values than one in this many records.
    static constexpr std::size_t SelectiveRatio = 4;

    struct Chunk {
        std::array<EntityNew, ChunkSize> records;
    };

    // What the store must know of a running selective pass to mark records that come to match it.
    struct SelectivePass {
        std::size_t driver{0}; // index in CMPList of the pool the pass walked
        std::size_t cursor{0}; // position of the record being visited
        std::size_t end{0};    // the pass's end
    };

    template <typename CMP>
    static constexpr std::size_t indexOf = CMPList::template indexOf<CMP>();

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

    EntityNew& recordAt(std::size_t position) { return chunks_[position / ChunkSize]->records[position % ChunkSize]; }
    const EntityNew& recordAt(std::size_t position) const {
        return chunks_[position / ChunkSize]->records[position % ChunkSize];
    }
    template <typename CMP>
    std::uint32_t& slotAt(std::size_t position) { return slots_[indexOf<CMP>][position]; }
    template <typename CMP>
    std::uint32_t slotAt(std::size_t position) const { return slots_[indexOf<CMP>][position]; }

    // Position of the live record that `e` is or copies; NotFound when its entity is gone.
    std::uint32_t positionOf(const EntityNew& e) const {
        const std::uint32_t position = e.position_;
        if (position < count_ && &recordAt(position) == &e) return position;
        return ids_.find(e.id);
    }

    std::uint32_t livePosition(const EntityNew& e) const {
        const std::uint32_t position = positionOf(e);
        VEXIL_CHECK(position != NotFound, "entity " + std::to_string(e.id) +
                                              " is no longer in the store: its record is a stale copy or reference");
        return position;
    }

    // The component of type CMP of the live record at `position`, which must have one.
    template <typename CMP, typename Self>
    static auto& valueAt(Self& self, std::uint32_t position) {
        VEXIL_CHECK(self.recordAt(position).template hasComponent<CMP>(),
                    "entity " + std::to_string(self.recordAt(position).id) + " has no " +
                        std::string{typeName<CMP>()} + ": hasComponent<CMP>()");
        auto& pool = self.storage_.template pool<CMP>();
        const std::uint32_t slot = self.template slotAt<CMP>(position);
        VEXIL_CHECK(slot < pool.size() && pool.owner(slot) == position,
                    "store corrupted: the " + std::string{typeName<CMP>()} + " of entity " +
                        std::to_string(self.recordAt(position).id) + " is not where its record says");
        return pool.value(slot);
    }

    template <typename CMP, typename Value>
    CMP& store(EntityNew& e, std::uint32_t position, Value&& value) {
        EntityNew& record = recordAt(position);
        VEXIL_CHECK(!record.template hasComponent<CMP>(),
                    "entity " + std::to_string(record.id) + " already has a " + std::string{typeName<CMP>()} +
                        ": storing another would strand the old one (use addComponent or getComponent)");
        auto& pool = storage_.template pool<CMP>();
        const std::uint32_t slot = pool.push_back(std::forward<Value>(value), position);
        slotAt<CMP>(position) = slot;
        record.cmp_mask |= componentBit<CMP>();
        e.cmp_mask |= componentBit<CMP>(); // a copy the caller holds says so too
        if (selectivePasses_ != 0) markForRunningPasses(indexOf<CMP>, position);
        return pool.value(slot);
    }

    template <typename CMP>
    void freeComponent(std::uint32_t position) {
        auto& pool = storage_.template pool<CMP>();
        const std::uint32_t slot = slotAt<CMP>(position);
        VEXIL_CHECK(slot < pool.size() && pool.owner(slot) == position,
                    "store corrupted: the " + std::string{typeName<CMP>()} + " of entity " +
                        std::to_string(recordAt(position).id) + " is not where its record says");
        const std::uint32_t moved = pool.erase(slot);
        if (moved != Storage::template Pool<CMP>::NoOwner) slotAt<CMP>(moved) = slot;
    }

    // Frees the components of the live record at `position` in list order and moves the last
    // record into its place.
    void removeAt(std::uint32_t position) {
        EntityNew& record = recordAt(position);
        const ComponentMask mask = record.cmp_mask;
        CMPList::forEach([&](auto type) {
            using CMP = typename decltype(type)::type;
            if (mask & componentBit<CMP>()) freeComponent<CMP>(position);
        });
        ids_.erase(record.id);
        const std::uint32_t last = static_cast<std::uint32_t>(count_ - 1);
        if (position != last) {
            const EntityNew& moving = recordAt(last);
            record = moving;
            record.position_ = position;
            CMPList::forEach([&](auto type) {
                using CMP = typename decltype(type)::type;
                if (record.cmp_mask & componentBit<CMP>()) {
                    const std::uint32_t slot = slotAt<CMP>(last);
                    slotAt<CMP>(position) = slot;
                    storage_.template pool<CMP>().setOwner(slot, position);
                }
            });
            ids_.move(record.id, position);
        }
        --count_;
    }

    // Grows every per-record array with the records. Passes index these arrays afresh after each
    // callback, so growing them under a running pass is harmless.
    void addChunk() {
        chunks_.push_back(std::make_unique<Chunk>());
        const std::size_t records = chunks_.size() * ChunkSize;
        for (auto& slots : slots_) slots.resize(records);
        for (auto& marks : marks_) marks.resize(records / 64);
        ids_.reserve(records);
    }

    template <typename Self>
    static auto findById(Self& self, std::uint64_t id) {
        using Record = std::conditional_t<std::is_const_v<Self>, const EntityNew, EntityNew>;
        const std::uint32_t position = self.ids_.find(id);
        return position == NotFound ? static_cast<Record*>(nullptr) : &self.recordAt(position);
    }

    // A record that gains the component a running selective pass walked, and that the pass has
    // yet to reach, is marked for it.
    void markForRunningPasses(std::size_t component, std::size_t position) const {
        for (std::size_t depth = 0; depth < selectivePasses_; ++depth) {
            const SelectivePass& pass = runningPasses_[depth];
            if (pass.driver == component && position > pass.cursor && position < pass.end)
                mark(depth, position);
        }
    }
    void mark(std::size_t depth, std::size_t position) const {
        marks_[depth][position / 64] |= std::uint64_t{1} << (position % 64);
    }

    // Keeps passEnd_ at the largest end of the passes running on the store (a pass that starts
    // inside another's callback ends behind it), so that removeEntity refuses to move records any
    // of them will visit, even if a callback throws.
    struct PassScope {
        PassScope(std::size_t& passEnd, std::size_t end) : passEnd_{passEnd}, outer_{passEnd} {
            passEnd_ = std::max(passEnd_, end);
        }
        ~PassScope() { passEnd_ = outer_; }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
        std::size_t& passEnd_;
        std::size_t outer_;
    };

    // Both masks tested with one load and one comparison: the component mask and the tag mask are
    // the record's bytes 8 to 12.
    template <ComponentMask Components, TagMask Tags>
    static bool matches(const EntityNew& e) {
        static_assert(std::endian::native == std::endian::little, "the masks are read as one little-endian word");
        constexpr std::uint64_t wanted = Components | (std::uint64_t{Tags} << 32);
        std::uint64_t masks;
        std::memcpy(&masks, reinterpret_cast<const unsigned char*>(&e) + sizeof(e.id), sizeof(masks));
        return (masks & wanted) == wanted;
    }

    // Registers a selective pass for the marking above; when a callback throws, clears the marks
    // the pass has not consumed so that the next pass at this depth starts clean.
    struct SelectiveScope {
        SelectiveScope(const BasicEntityManager& store, std::size_t driver, std::size_t end)
            : store_{store}, depth_{store.selectivePasses_} {
            store.runningPasses_[depth_] = {driver, 0, end};
            ++store.selectivePasses_;
        }
        ~SelectiveScope() {
            if (!finished) {
                auto& marks = store_.marks_[depth_];
                std::fill(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(wordsFor(store_.runningPasses_[depth_].end)), 0);
            }
            --store_.selectivePasses_;
        }
        SelectiveScope(const SelectiveScope&) = delete;
        SelectiveScope& operator=(const SelectiveScope&) = delete;
        const BasicEntityManager& store_;
        std::size_t depth_;
        bool finished{false};
    };

    template <typename Self, typename F, typename... CMPs, typename... TAGs>
    static void foreach_impl(Self& self, F& f, TypeList<CMPs...>, TypeList<TAGs...>) {
        constexpr ComponentMask wantedComponents = (ComponentMask{0} | ... | componentBit<CMPs>());
        constexpr TagMask wantedTags = static_cast<TagMask>((0u | ... | tagBit<TAGs>()));
        using Record = std::conditional_t<std::is_const_v<Self>, const EntityNew, EntityNew>;
        const std::size_t end = self.count_;
        const PassScope pass{self.passEnd_, end};

        auto visit = [&](Record& e, [[maybe_unused]] std::size_t position) {
            if (matches<wantedComponents, wantedTags>(e)) f(e, passValue<CMPs>(self, position)...);
        };

        if constexpr (sizeof...(CMPs) > 0) {
            const std::size_t smallest = std::min({std::size_t{self.storage_.template pool<CMPs>().size()}...});
            if (smallest * SelectiveRatio < end && self.selectivePasses_ < MaxSelectivePasses) {
                std::size_t driver = CMPList::size;
                ((driver == CMPList::size && self.storage_.template pool<CMPs>().size() == smallest
                      ? (void)(driver = indexOf<CMPs>, self.markOwners(self.storage_.template pool<CMPs>(), end))
                      : (void)0),
                 ...);
                SelectiveScope scope{self, driver, end};
                visitMarked(self, scope.depth_, end, visit);
                scope.finished = true;
                return;
            }
        }
        std::size_t from = 0;
        if constexpr (sizeof...(CMPs) > 0 && sizeof...(TAGs) == 0) from = walkOrderedPools<CMPs...>(self, f, end);
        for (std::size_t first = from - from % ChunkSize; first < end; first += ChunkSize) {
            Record* records = self.chunks_[first / ChunkSize]->records.data();
            const std::size_t live = std::min(ChunkSize, end - first);
            for (std::size_t i = std::max(first, from) - first; i < live; ++i) visit(records[i], first + i);
        }
    }

    // A pass over components and no tag, whose pools all have their owners in record order, walks
    // the pools side by side instead of the records: the first listed pool leads, and the cursor of
    // every other pool moves on to the leading owner; a record that every cursor reaches has every
    // listed component. Returns where the walk over the records has to go on: `end` when the pool
    // walk finished, or the position after the last visited record when a callback reshuffled a
    // pool or put one out of order (or 0 when one was out of order to begin with).
    template <typename Lead, typename... Others, typename Self, typename F>
    static std::size_t walkOrderedPools(Self& self, F& f, std::size_t end) {
        auto& lead = self.storage_.template pool<Lead>();
        auto ordered = [&] { return lead.ordered() && (self.storage_.template pool<Others>().ordered() && ...); };
        auto reshuffles = [&] {
            return lead.reshuffles() + (std::uint64_t{0} + ... + self.storage_.template pool<Others>().reshuffles());
        };
        if (!ordered()) return 0;
        const std::uint64_t reshufflesAtStart = reshuffles();
        using Listed = TypeList<Others...>;
        [[maybe_unused]] std::array<std::uint32_t, sizeof...(Others)> at{};
        for (std::uint32_t slot = 0; slot < lead.size(); ++slot) {
            const std::uint32_t owner = lead.owner(slot);
            if (owner >= end) break;
            if constexpr (sizeof...(Others) > 0) {
                bool exhausted = false, everyPool = true;
                auto reach = [&](auto& pool, std::uint32_t& cursor) {
                    while (cursor < pool.size() && pool.owner(cursor) < owner) ++cursor;
                    if (cursor >= pool.size()) exhausted = true;
                    else if (pool.owner(cursor) != owner) everyPool = false;
                };
                (reach(self.storage_.template pool<Others>(), at[Listed::template indexOf<Others>()]), ...);
                if (exhausted) return end;
                if (!everyPool) continue;
            }
            f(self.recordAt(owner), lead.value(slot),
              self.storage_.template pool<Others>().value(at[Listed::template indexOf<Others>()])...);
            if (reshuffles() != reshufflesAtStart || !ordered()) return std::size_t{owner} + 1;
            (++at[Listed::template indexOf<Others>()], ...);
        }
        return end;
    }

    // Marks, at the depth the next selective pass takes, the positions below `end` of the owners
    // of the pool's values.
    template <typename Pool>
    void markOwners(const Pool& pool, std::size_t end) const {
        const std::size_t depth = selectivePasses_;
        for (std::uint32_t slot = 0; slot < pool.size(); ++slot) {
            const std::uint32_t owner = pool.owner(slot);
            if (owner < end) mark(depth, owner);
        }
    }

    // Visits the marked records in record order, consuming the marks; a callback may mark records
    // further on (markForRunningPasses).
    template <typename Self, typename Visit>
    static void visitMarked(Self& self, std::size_t depth, std::size_t end, Visit& visit) {
        SelectivePass& pass = self.runningPasses_[depth];
        const std::size_t words = wordsFor(end);
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t word = self.marks_[depth][w]; word != 0; word = self.marks_[depth][w]) {
                self.marks_[depth][w] = word & (word - 1);
                const std::size_t position = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
                pass.cursor = position;
                visit(self.recordAt(position), position);
            }
        }
    }
    static constexpr std::size_t wordsFor(std::size_t records) { return (records + 63) / 64; }

    // The component of type CMP of a record a pass visits, whose mask says it has one. The check
    // costs one comparison with a value the loop already holds: a corrupted slot cannot reach
    // beyond the pool's live values.
    template <typename CMP, typename Self>
    static auto& passValue(Self& self, std::size_t position) {
        auto& pool = self.storage_.template pool<CMP>();
        const std::uint32_t slot = self.slots_[indexOf<CMP>][position];
        VEXIL_CHECK(slot < pool.size(), "store corrupted: a record names a " + std::string{typeName<CMP>()} +
                                            " beyond its pool's live values");
        return pool.value(slot);
    }

    std::vector<std::unique_ptr<Chunk>> chunks_; // records, ChunkSize a chunk
    std::size_t count_{0};                       // live records: positions 0..count_-1
    // Per component type and record position: the slot of the record's component in its pool
    // (meaningless while the record's mask bit is clear).
    std::array<std::vector<std::uint32_t>, CMPList::size> slots_;
    // Per selective-pass depth, one bit per record position: records the pass has still to visit.
    mutable std::array<std::vector<std::uint64_t>, MaxSelectivePasses> marks_;
    EntityIdIndex ids_;                          // id -> position of every live record
    mutable std::size_t passEnd_{0};             // records below it are visited by a running pass
    mutable std::size_t selectivePasses_{0};     // selective passes running, innermost last
    mutable std::array<SelectivePass, MaxSelectivePasses> runningPasses_{};
    Storage storage_;
};

} // namespace vexil
