#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>
#include "EntityIdIndex.hpp"

namespace {

// Random inserts, moves and erases checked against a plain map after every step. A small table
// kept up to its load limit makes probe runs collide and wrap around the table's end, which is
// where erasing with backward shifts can go wrong.
TEST(EntityIdIndex, MatchesAReferenceMapOverRandomSequences) {
    for (unsigned seed : {1u, 5u, 99u}) {
        for (std::size_t reserved : {8u, 300u}) {
            std::mt19937_64 rng{seed};
            vexil::EntityIdIndex index;
            index.reserve(reserved / 2);
            std::unordered_map<std::uint64_t, std::uint32_t> expected;
            std::vector<std::uint64_t> erased;
            std::uint64_t nextSequential = 1;
            for (int step = 0; step < 20000; ++step) {
                const auto op = rng() % 8;
                if (op < 3 && expected.size() < reserved) {
                    if (expected.size() >= reserved / 2) index.reserve(reserved); // grows once, mid-sequence
                    const std::uint64_t id = op == 0 ? (rng() | 1) : nextSequential++;
                    if (expected.count(id) != 0) continue;
                    const auto position = static_cast<std::uint32_t>(rng() % 1000);
                    index.insert(id, position);
                    expected[id] = position;
                } else if (op < 6 && !expected.empty()) {
                    auto it = std::next(expected.begin(), static_cast<std::ptrdiff_t>(rng() % expected.size()));
                    index.erase(it->first);
                    erased.push_back(it->first);
                    expected.erase(it);
                } else if (!expected.empty()) {
                    auto it = std::next(expected.begin(), static_cast<std::ptrdiff_t>(rng() % expected.size()));
                    it->second = static_cast<std::uint32_t>(rng() % 1000);
                    index.move(it->first, it->second);
                }
                for (const auto& [id, position] : expected)
                    ASSERT_EQ(index.find(id), position) << "seed " << seed << " step " << step;
                for (std::size_t i = erased.size() > 20 ? erased.size() - 20 : 0; i < erased.size(); ++i)
                    if (expected.count(erased[i]) == 0) {
                        ASSERT_EQ(index.find(erased[i]), vexil::EntityIdIndex::NotFound) << "seed " << seed << " step " << step;
                    }
            }
        }
    }
    EXPECT_EQ(vexil::EntityIdIndex{}.find(0), vexil::EntityIdIndex::NotFound);
    EXPECT_EQ(vexil::EntityIdIndex{}.find(7), vexil::EntityIdIndex::NotFound);
}

} // namespace
