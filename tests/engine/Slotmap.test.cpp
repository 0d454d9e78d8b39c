/*
 * Tests vexil::Slotmap, a fixed-capacity container whose keys carry a slot id and a generation. A
 * free moves the last value into the freed hole, and the freed slot is reused with a new
 * generation, so old keys stay refused. A full map throws and stays intact, and an assignment that
 * throws leaves the map unchanged. A randomized test compares the map with a list of live keys and
 * a list of dead keys after every step. A death test checks the assertion text produced by stale
 * and out-of-range keys.
 */
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include "Slotmap.hpp"

namespace {

using Map = vexil::Slotmap<std::string, 4>;
using Key = Map::key_type;

// Long enough to live on the heap, so AddressSanitizer sees every copy and move of the buffer.
std::string longText(int n) { return "valor de prueba con texto largo numero " + std::to_string(n); }

TEST(Slotmap, FreedKeysStayRefusedAfterTheirSlotIsReused) {
    Map map;
    const Key first = map.push_back(longText(1));
    const Key second = map.push_back(longText(2));
    // With two values stored, freeing the first means the second value must move while its key
    // keeps resolving to it.
    map.free(first);
    EXPECT_FALSE(map.is_valid(first));
    ASSERT_TRUE(map.is_valid(second));
    EXPECT_EQ(map[second], longText(2)); // the last value moved into the hole, its key still reaches it

    const Key reused = map.push_back(longText(3));
    // Only one slot is free at this point, so this push has to land on the id just freed.
    EXPECT_EQ(reused.id, first.id) << "the most recently freed slot is reused first";
    // The differing generation is what lets is_valid refuse the old key even though it names the
    // same slot id as the new one.
    EXPECT_NE(reused.gen, first.gen);
    EXPECT_FALSE(map.is_valid(first));
    EXPECT_EQ(map[reused], longText(3));
    EXPECT_EQ(map[second], longText(2));
}

TEST(Slotmap, RefusesKeysItNeverHandedOut) {
    Map map;
    // A default-built key must be refused by an empty map.
    EXPECT_FALSE(map.is_valid(Key{}));
    // Slot id 1 exists in a capacity-4 map, but this key was never issued, so it must still be
    // refused.
    EXPECT_FALSE(map.is_valid(Key{1, 0}));
    // With capacity 4 the slot ids run from 0 to 3.
    EXPECT_FALSE(map.is_valid(Key{4, 1})) << "index slot out of range";
    map.push_back(longText(1));
    // Checked again after a push, so the zero key is not refused only because the map is empty.
    EXPECT_FALSE(map.is_valid(Key{})) << "a zero key is never handed out";
}

TEST(Slotmap, ThrowsWhenFullAndIsUnchangedAfterwards) {
    Map map;
    std::vector<Key> keys;
    // This fills all four slots, so the next push has no room.
    for (int i = 0; i < 4; ++i) keys.push_back(map.push_back(longText(i)));
    try {
        map.push_back(longText(99));
        FAIL() << "a full map must throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No space left in the slotmap");
    }
    // The throw must not use up a slot or move any value: the size stays 4 and each key still
    // reaches its own text.
    ASSERT_EQ(map.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(map[keys[i]], longText(i));

    // Freeing keys[2] leaves exactly one free slot, so the next push must take that id.
    map.free(keys[2]);
    const Key again = map.push_back(longText(7));
    EXPECT_EQ(again.id, keys[2].id);
    EXPECT_EQ(map[again], longText(7));
}

// A value whose assignment can fail, like a component copying a string when memory runs out.
struct Fragile {
    // Copy construction never throws. Only a copy assignment whose source has failOnAssign set
    // throws std::bad_alloc, so the only failure path is an assignment of the value.
    int value{0};
    bool failOnAssign{false};
    Fragile() = default;
    Fragile(int v, bool fail) : value{v}, failOnAssign{fail} {}
    Fragile(const Fragile&) = default;
    Fragile& operator=(const Fragile& other) {
        if (other.failOnAssign) throw std::bad_alloc{};
        value = other.value;
        return *this;
    }
};

// With capacity 2 and one value kept, the failed push must leave the size at 1 and the kept value
// intact. The slot it was about to use must stay usable, so the next push brings the size to 2.
TEST(Slotmap, FailedAssignmentLeavesTheMapUnchanged) {
    vexil::Slotmap<Fragile, 2> map;
    const auto kept = map.push_back(Fragile{5, false});
    const Fragile failing{6, true};
    EXPECT_THROW(map.push_back(failing), std::bad_alloc);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map[kept].value, 5);
    const auto next = map.push_back(Fragile{7, false});
    EXPECT_EQ(map[next].value, 7);
    EXPECT_EQ(map.size(), 2u);
}

// Random additions and removals checked against a plain map of live keys after every step.
TEST(Slotmap, MatchesAReferenceModelOverRandomSequences) {
    // Four fixed seeds make every failure reproducible; each message reports the seed and the
    // step.
    for (unsigned seed : {1u, 2u, 3u, 42u}) {
        std::mt19937 rng{seed};
        vexil::Slotmap<std::string, 16> map;
        std::vector<std::pair<Key, std::string>> live;
        std::vector<Key> dead;
        for (int step = 0; step < 4000; ++step) {
            // It always adds when nothing is live, and otherwise flips a coin only while fewer
            // than 16 values are live, so pushes never exceed the capacity of 16.
            const bool add = live.empty() || (live.size() < 16 && rng() % 2 == 0);
            if (add) {
                const std::string value = longText(step);
                const Key key = map.push_back(value);
                // Every new key must differ from every live key.
                for (const auto& [other, _] : live) ASSERT_FALSE(other == key) << "seed " << seed << " step " << step;
                live.emplace_back(key, value);
            } else {
                const std::size_t victim = rng() % live.size();
                map.free(live[victim].first);
                // Dead keys are never dropped, so each freed key must stay refused however many
                // times its slot is later reused.
                dead.push_back(live[victim].first);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
            }
            ASSERT_EQ(map.size(), live.size()) << "seed " << seed << " step " << step;
            for (const auto& [key, value] : live) {
                ASSERT_TRUE(map.is_valid(key)) << "seed " << seed << " step " << step;
                ASSERT_EQ(map[key], value) << "seed " << seed << " step " << step;
            }
            for (const Key& key : dead) ASSERT_FALSE(map.is_valid(key)) << "seed " << seed << " step " << step;
            // Iterating from begin to end must yield exactly the live values as a multiset; order
            // is not compared, because frees move values around.
            std::multiset<std::string> dense(map.begin(), map.end()), expected;
            for (const auto& entry : live) expected.insert(entry.second);
            ASSERT_EQ(dense, expected) << "live values are the dense prefix";
        }
    }
}

TEST(SlotmapDeathTest, RefusesStaleKeys) {
    Map map;
    const Key stale = map.push_back(longText(1));
    map.free(stale);
    map.push_back(longText(2)); // same slot, new generation
    // The regex expects the assertion text to mention a stale or out-of-range key and the
    // is_valid(i) check. The const subscript below is expected to produce the same check text.
    EXPECT_DEATH(map[stale], "stale or out-of-range key .*std::forward<Self>\\(self\\)\\.is_valid\\(i\\)");
    const Map& constMap = map;
    EXPECT_DEATH(constMap[stale], "std::forward<Self>\\(self\\)\\.is_valid\\(i\\)");
    EXPECT_DEATH(map.free(stale), "slotmap free with a stale or out-of-range key .*: is_valid\\(key\\)");
    // Key{9, 1} lies past the four slots, so an out-of-range id fails the same is_valid check as a
    // stale generation.
    EXPECT_DEATH(map[(Key{9, 1})], "is_valid\\(i\\)");
}

} // namespace
