#pragma once
// A fixed-capacity pool of values addressed by generation-checked keys.
//
// Values are packed densely at data positions 0..size()-1. A key names an index slot, which
// points at the value's current data position and carries the generation stamped when the value
// was added. Removing a value moves the last value into the hole and restamps the freed slot, so
// every key to the removed value fails is_valid() from then on, while the moved value's key keeps
// working. No operation allocates: all storage is inside the map.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include "Check.hpp"

namespace vexil {

// The key of a Slotmap value: an index slot and the generation stamped into it. Keys are only
// compared; generation 0 is never stamped on a value, so a zero key is never valid.
template <typename INDEXT>
struct SlotKey {
    INDEXT id{0};  // index slot; stays the same while the value lives, even when the value moves
    INDEXT gen{0}; // generation of the slot when the value was added

    friend constexpr bool operator==(const SlotKey&, const SlotKey&) = default;
};

template <typename T, std::size_t Capacity, typename INDEXT = std::uint32_t>
class Slotmap {
    static_assert(std::is_unsigned_v<INDEXT>, "Slotmap indices are unsigned");
    static_assert(Capacity > 0 && Capacity < std::numeric_limits<INDEXT>::max(),
                  "the capacity must fit the index type with one value left over to end the free chain");
    static_assert(std::is_default_constructible_v<T> && std::is_move_assignable_v<T>,
                  "pool values are default-constructed up front and assigned into place");

public:
    using value_type = T;
    using index_type = INDEXT;
    using key_type = SlotKey<INDEXT>;

    Slotmap() {
        for (std::size_t slot = 0; slot < Capacity; ++slot)
            indices_[slot] = {static_cast<INDEXT>(slot + 1), 0};
    }

    static constexpr std::size_t capacity() { return Capacity; }
    std::size_t size() const { return size_; } // number of live values
    bool full() const { return size_ >= Capacity; }

    // Adds a value at the end of the dense array and returns its key.
    // Throws std::runtime_error "No space left in the slotmap" when full; the map is then unchanged.
    key_type push_back(T&& value) { return insert(std::move(value)); }
    key_type push_back(const T& value) { return insert(value); }

    // Removes the value `key` names; the last value moves into its position. The key must be valid.
    void free(key_type key) {
        VEXIL_CHECK(is_valid(key), staleKeyMessage("free", key, "is_valid(key)"));
        const INDEXT pos = indices_[key.id].id;
        const INDEXT last = size_ - 1;

        indices_[key.id] = {freelist_, generation_};
        freelist_ = key.id;

        if (pos != last) {
            data_[pos] = std::move(data_[last]);
            erase_[pos] = erase_[last];
            indices_[erase_[pos]].id = pos;
        }
        --size_;
        ++generation_;
    }

    // True when `key` was handed out by push_back and its value is still in the map.
    bool is_valid(key_type key) const {
        return key.id < Capacity && key.gen != 0 && indices_[key.id].gen == key.gen;
    }

    // The value `key` names. The key must be valid.
    T& operator[](const key_type& key) { return data_[checkedPosition(key)]; }
    const T& operator[](const key_type& key) const { return data_[checkedPosition(key)]; }

    // The live values, densely packed, in no particular order.
    T* begin() { return data_.data(); }
    T* end() { return data_.data() + size_; }
    const T* begin() const { return data_.data(); }
    const T* end() const { return data_.data() + size_; }

private:
    // Takes the head of the free chain for a value that will stand at data position size_.
    INDEXT reserveSlot() {
        VEXIL_CHECK(freelist_ < Capacity, "slotmap free chain broken: freelist_ < Capacity");
        const INDEXT slot = freelist_;
        freelist_ = indices_[slot].id;
        indices_[slot] = {size_, generation_};
        ++size_;
        ++generation_;
        return slot;
    }

    template <typename U>
    key_type insert(U&& value) {
        if (size_ >= Capacity) throw std::runtime_error("No space left in the slotmap");
        // Assign before taking the slot: if copying the value throws, the map is unchanged.
        data_[size_] = std::forward<U>(value);
        erase_[size_] = freelist_;
        const INDEXT slot = reserveSlot();
        return {slot, indices_[slot].gen};
    }

    INDEXT checkedPosition(const key_type& key) const {
        VEXIL_CHECK(is_valid(key), staleKeyMessage("read", key, "std::forward<Self>(self).is_valid(i)"));
        return indices_[key.id].id;
    }

    static std::string staleKeyMessage(const char* operation, key_type key, const char* condition) {
        return std::string{"slotmap "} + operation + " with a stale or out-of-range key {id " + std::to_string(key.id) +
               ", gen " + std::to_string(key.gen) + "}: " + condition;
    }

    INDEXT size_{0};
    INDEXT freelist_{0};
    // Starts at 1: generation 0 marks slots that were never used, and no handed-out key carries it,
    // so a key that push_back did not hand out (such as an all-zero key) never passes is_valid.
    INDEXT generation_{1};
    std::array<key_type, Capacity> indices_{}; // in use: {data position, generation}; free: {next free slot, generation}
    std::array<T, Capacity> data_{};           // every element constructed; positions >= size_ hold leftovers
    std::array<INDEXT, Capacity> erase_{};     // per data position: the index slot pointing at it
};

} // namespace vexil
