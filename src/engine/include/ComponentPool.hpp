#pragma once
// The values of one component type in an entity store: densely packed at slots 0..size()-1,
// each with the record position of the entity that owns it. The store keeps, per record, the
// slot of each of its components; the owner array is the way back, so a pass can start from the
// smallest pool and a removal can patch the record whose value moved. No operation allocates:
// all storage is inside the pool.
//
// The pool also counts the neighbouring slots whose owners are out of record order. While there
// are none, walking the slots visits the owners in record order, which lets a pass over this one
// component skip the records altogether. Appending to the newest entities and removing entities
// (the last record takes the removed one's place, and usually its values take the removed
// values' slots) keep that order; other removals break it until the pool empties.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vexil {

template <typename T, std::size_t Capacity>
class ComponentPool {
    static_assert(Capacity > 0 && Capacity < std::numeric_limits<std::uint32_t>::max(),
                  "slots and record positions are 32-bit");
    static_assert(std::is_default_constructible_v<T> && std::is_move_assignable_v<T>,
                  "pool values are default-constructed up front and assigned into place");

public:
    using value_type = T;
    static constexpr std::uint32_t NoOwner = std::numeric_limits<std::uint32_t>::max();

    static constexpr std::size_t capacity() { return Capacity; }
    std::uint32_t size() const { return size_; }
    bool full() const { return size_ >= Capacity; }
    // True when the owners of slots 0..size()-1 are in increasing record order.
    bool ordered() const { return disorder_ == 0; }
    // Changes whenever a value moves to another slot or gets another owner.
    std::uint64_t reshuffles() const { return reshuffles_; }

    // Appends a value owned by the record at `owner`; returns its slot.
    // Throws std::runtime_error "No space left in the slotmap" when full; the pool is then unchanged.
    template <typename U>
    std::uint32_t push_back(U&& value, std::uint32_t owner) {
        if (size_ >= Capacity) throw std::runtime_error("No space left in the slotmap");
        // Assign before counting it: if copying the value throws, the pool is unchanged.
        entries_[size_].value = std::forward<U>(value);
        entries_[size_].owner = owner;
        if (size_ > 0 && entries_[size_ - 1].owner >= owner) ++disorder_;
        return size_++;
    }

    // Removes the value at `slot` (below size()); the last value moves into it. Returns the owner
    // of the moved value, whose record must now name `slot`, or NoOwner when nothing moved.
    // The removed value's members are released when its storage is next assigned.
    std::uint32_t erase(std::uint32_t slot) {
        ++reshuffles_;
        const std::uint32_t last = size_ - 1;
        if (slot == last) {
            if (last > 0) disorder_ -= outOfOrder(last - 1);
            --size_;
            return NoOwner;
        }
        disorder_ -= outOfOrderAround(slot);
        if (last - 1 > slot) disorder_ -= outOfOrder(last - 1);
        entries_[slot].value = std::move(entries_[last].value);
        entries_[slot].owner = entries_[last].owner;
        --size_;
        disorder_ += outOfOrderAround(slot);
        return entries_[slot].owner;
    }

    T& value(std::uint32_t slot) { return entries_[slot].value; }
    const T& value(std::uint32_t slot) const { return entries_[slot].value; }

    std::uint32_t owner(std::uint32_t slot) const { return entries_[slot].owner; }
    void setOwner(std::uint32_t slot, std::uint32_t owner) {
        ++reshuffles_;
        disorder_ -= outOfOrderAround(slot);
        entries_[slot].owner = owner;
        disorder_ += outOfOrderAround(slot);
    }

private:
    // 1 when the owners of the live slots `first` and `first` + 1 are out of order.
    std::uint32_t outOfOrder(std::uint32_t first) const {
        return first + 1 < size_ && entries_[first].owner >= entries_[first + 1].owner ? 1 : 0;
    }
    std::uint32_t outOfOrderAround(std::uint32_t slot) const {
        return (slot > 0 ? outOfOrder(slot - 1) : 0) + outOfOrder(slot);
    }

    std::uint32_t size_{0};
    std::uint32_t disorder_{0};     // neighbouring live slots whose owners are out of order
    std::uint64_t reshuffles_{0};
    // A value beside its owner's record position: a walk over the pool and a removal read both.
    struct Entry {
        T value{};
        std::uint32_t owner{0};
    };
    std::array<Entry, Capacity> entries_{}; // every value constructed; slots >= size_ hold leftovers
};

} // namespace vexil
