#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexil {

// Finds an entity's record position from its id in constant time: an open-addressing hash table
// with linear probing, sized for the store's reserved records, so that lookups, insertions and
// removals never allocate until the store grows beyond its reservation. Id 0 marks an empty cell
// (no entity ever has it).
class EntityIdIndex {
public:
    static constexpr std::uint32_t NotFound = ~std::uint32_t{0};

    // Makes room for `records` entries; rebuilds the table when it grows.
    void reserve(std::size_t records) {
        std::size_t cells = 16;
        while (cells < 2 * records) cells *= 2; // at most half full: short probe runs
        if (cells <= cells_.size()) return;
        std::vector<Cell> old = std::move(cells_);
        cells_.assign(cells, Cell{});
        shift_ = 64;
        for (std::size_t c = cells; c > 1; c /= 2) --shift_;
        for (const Cell& cell : old)
            if (cell.id != 0) insert(cell.id, cell.position);
    }

    void insert(std::uint64_t id, std::uint32_t position) {
        std::size_t c = home(id);
        while (cells_[c].id != 0) c = next(c);
        cells_[c] = {id, position};
    }

    std::uint32_t find(std::uint64_t id) const {
        if (id == 0 || cells_.empty()) return NotFound;
        for (std::size_t c = home(id);; c = next(c)) {
            if (cells_[c].id == id) return cells_[c].position;
            if (cells_[c].id == 0) return NotFound;
        }
    }

    // The entity `id` (present) now stands at `position`.
    void move(std::uint64_t id, std::uint32_t position) { cells_[cellOf(id)].position = position; }

    // Forgets `id` (present). Later entries of its probe run shift back into the gap, so no
    // tombstones accumulate.
    void erase(std::uint64_t id) {
        std::size_t gap = cellOf(id);
        for (std::size_t c = next(gap);; c = next(c)) {
            if (cells_[c].id == 0) break;
            const std::size_t wanted = home(cells_[c].id);
            // The entry may fill the gap unless its home lies cyclically in (gap, c].
            const bool homeBetween = gap <= c ? (gap < wanted && wanted <= c) : (gap < wanted || wanted <= c);
            if (!homeBetween) {
                cells_[gap] = cells_[c];
                gap = c;
            }
        }
        cells_[gap] = Cell{};
    }

private:
    struct Cell {
        std::uint64_t id{0};
        std::uint32_t position{0};
    };

    // Fibonacci hashing spreads the consecutive ids the store hands out over the whole table.
    std::size_t home(std::uint64_t id) const { return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_); }
    std::size_t next(std::size_t c) const { return (c + 1) & (cells_.size() - 1); }
    std::size_t cellOf(std::uint64_t id) const {
        std::size_t c = home(id);
        while (cells_[c].id != id) c = next(c);
        return c;
    }

    std::vector<Cell> cells_;
    unsigned shift_{64};
};

} // namespace vexil
