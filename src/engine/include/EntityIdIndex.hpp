#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexil {

// Finds an entity's record position from its id in constant time. Ids come from one counter that
// only counts up, so the ids a store holds at any time lie in a narrow range: the index is a
// table of pages of 1024 positions, indexed directly by the id. A lookup is two reads, and
// consecutive ids (entities created one after another) fill the same page, which keeps creation
// and lookup in cache. A page whose ids are all gone is kept for reuse, so a store that creates
// and removes entities at a steady rate stops allocating once it has reached its size.
class EntityIdIndex {
public:
    static constexpr std::uint32_t NotFound = ~std::uint32_t{0};

    // Makes room for `records` ids given out one after another, so that inserting them does not
    // allocate.
    void reserve(std::size_t records) {
        const std::size_t pages = records / PageSize + 2;
        pages_.reserve(pages);
        for (std::size_t held = pages_.size() + spare_.size(); held < pages; ++held)
            spare_.push_back(std::make_unique<Page>());
    }

    // `id` (not 0, not present) now stands at `position`.
    void insert(std::uint64_t id, std::uint32_t position) {
        Page& page = pageFor(id);
        page.positions[id % PageSize] = position;
        ++page.live;
    }

    std::uint32_t find(std::uint64_t id) const {
        const std::uint64_t page = id / PageSize - firstPage_;
        if (page >= pages_.size() || pages_[page] == nullptr) return NotFound;
        return pages_[page]->positions[id % PageSize];
    }

    // The entity `id` (present) now stands at `position`.
    void move(std::uint64_t id, std::uint32_t position) { pages_[id / PageSize - firstPage_]->positions[id % PageSize] = position; }

    // Forgets `id` (present).
    void erase(std::uint64_t id) {
        const std::size_t index = id / PageSize - firstPage_;
        Page& page = *pages_[index];
        page.positions[id % PageSize] = NotFound;
        if (--page.live != 0) return;
        spare_.push_back(std::move(pages_[index]));
        // Pages of ids older than every live one are dropped from the table, so that it spans
        // only the ids still in use.
        std::size_t empty = 0;
        while (empty < pages_.size() && pages_[empty] == nullptr) ++empty;
        if (empty == pages_.size()) {
            pages_.clear();
        } else if (empty > 0) {
            pages_.erase(pages_.begin(), pages_.begin() + static_cast<std::ptrdiff_t>(empty));
            firstPage_ += empty;
        }
    }

private:
    static constexpr std::size_t PageSize = 1024;
    struct Page {
        std::array<std::uint32_t, PageSize> positions;
        std::uint32_t live{0};
    };

    // The page holding `id`, taken from the spares (or made) when its range has none yet.
    Page& pageFor(std::uint64_t id) {
        const std::uint64_t wanted = id / PageSize;
        if (pages_.empty()) firstPage_ = wanted;
        if (wanted < firstPage_) { // an id older than every present one: rare, the table grows at its front
            const auto added = static_cast<std::ptrdiff_t>(firstPage_ - wanted);
            pages_.resize(pages_.size() + static_cast<std::size_t>(added));
            std::move_backward(pages_.begin(), pages_.end() - added, pages_.end()); // leaves nulls in front
            firstPage_ = wanted;
        }
        const std::size_t index = static_cast<std::size_t>(wanted - firstPage_);
        if (index >= pages_.size()) pages_.resize(index + 1);
        if (pages_[index] == nullptr) {
            if (spare_.empty()) {
                pages_[index] = std::make_unique<Page>();
            } else {
                pages_[index] = std::move(spare_.back());
                spare_.pop_back();
            }
            pages_[index]->positions.fill(NotFound);
            pages_[index]->live = 0;
        }
        return *pages_[index];
    }

    std::vector<std::unique_ptr<Page>> pages_; // pages_[i] holds ids (firstPage_ + i) * PageSize onwards
    std::uint64_t firstPage_{0};
    std::vector<std::unique_ptr<Page>> spare_;
};

} // namespace vexil
