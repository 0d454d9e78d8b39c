#pragma once
#include <cstdint>

namespace vexil {

// The one source of entity ids for the whole process, shared by the stores of every scene: ids
// start at 1 and the counter is never reset, so no id is given out twice during a run and 0
// never names an entity.
class EntityIdCounter {
public:
    // Only place entity ids are made.
    static std::uint64_t take() { return next_id++; }
    // The id the next entity will get.
    static std::uint64_t peek() { return next_id; }

private:
    static inline std::uint64_t next_id = 1;
};

} // namespace vexil
