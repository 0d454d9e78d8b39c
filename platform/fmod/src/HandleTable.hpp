#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace fmod_standin {

// Objects behind opaque handles. A handle packs a slot index and the slot's generation,
// so a handle to an erased object never finds the object that reuses its slot.
// Handle 0 is never issued: a null pointer is always invalid.
template <class T>
class HandleTable {
public:
    using Handle = std::uint64_t;

    Handle insert(T value) {
        std::uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].value.emplace(std::move(value));
        return pack(index, slots_[index].generation);
    }

    T* find(Handle handle) {
        const std::uint64_t low = handle & 0xFFFFFFFFu;
        if (low == 0 || low > slots_.size()) return nullptr;
        Slot& slot = slots_[low - 1];
        if (!slot.value || slot.generation != static_cast<std::uint32_t>(handle >> 32)) return nullptr;
        return &*slot.value;
    }

    void erase(Handle handle) {
        if (find(handle) == nullptr) return;
        const auto index = static_cast<std::uint32_t>((handle & 0xFFFFFFFFu) - 1);
        Slot& slot = slots_[index];
        slot.value.reset();
        slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
        freeSlots_.push_back(index);
    }

    // Visits every live object as (handle, object&); `visit` must not insert or erase.
    template <class Visit>
    void forEach(Visit&& visit) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) visit(pack(i, slots_[i].generation), *slots_[i].value);
    }

    template <class Predicate>
    void eraseIf(Predicate&& predicate) {
        std::vector<Handle> doomed;
        forEach([&](Handle handle, T& value) {
            if (predicate(value)) doomed.push_back(handle);
        });
        for (Handle handle : doomed) erase(handle);
    }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation{1};
    };

    static Handle pack(std::uint32_t index, std::uint32_t generation) {
        return (static_cast<Handle>(generation) << 32) | (static_cast<Handle>(index) + 1);
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
};

} // namespace fmod_standin
