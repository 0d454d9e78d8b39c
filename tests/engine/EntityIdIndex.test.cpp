#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>
#include "EntityIdIndex.hpp"

namespace {

// Random inserts, moves and erases checked against a plain map after every step. Ids come from
// one counter with gaps (other stores take ids too); some ids live for the whole sequence while
// thousands come and go after them, so pages empty out, are dropped from the front of the table
// and reused; now and then an id older than every present one comes back, which grows the table
// at its front.
TEST(EntityIdIndex, MatchesAReferenceMapOverRandomSequences) {
    for (unsigned seed : {1u, 5u, 99u}) {
        std::mt19937_64 rng{seed};
        vexil::EntityIdIndex index;
        index.reserve(300);
        std::unordered_map<std::uint64_t, std::uint32_t> expected;
        std::vector<std::uint64_t> erased;
        std::uint64_t nextId = 1 + rng() % 5000;
        for (int step = 0; step < 20000; ++step) {
            const auto op = rng() % 16;
            if (op < 7 && expected.size() < 400) {
                nextId += 1 + (rng() % 4 == 0 ? rng() % 3000 : 0);
                const auto position = static_cast<std::uint32_t>(rng() % 1000);
                index.insert(nextId, position);
                expected[nextId] = position;
            } else if (op == 7 && !erased.empty()) {
                const std::uint64_t old = erased[rng() % erased.size()];
                if (expected.count(old) != 0) continue;
                index.insert(old, 7);
                expected[old] = 7;
            } else if (op < 13 && !expected.empty()) {
                auto it = std::next(expected.begin(), static_cast<std::ptrdiff_t>(rng() % expected.size()));
                if (it->first < 100) continue; // the long-lived ones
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
            ASSERT_EQ(index.find(nextId + 1), vexil::EntityIdIndex::NotFound);
            ASSERT_EQ(index.find(nextId + 5000), vexil::EntityIdIndex::NotFound);
        }
    }
    EXPECT_EQ(vexil::EntityIdIndex{}.find(0), vexil::EntityIdIndex::NotFound);
    EXPECT_EQ(vexil::EntityIdIndex{}.find(7), vexil::EntityIdIndex::NotFound);
}

} // namespace
