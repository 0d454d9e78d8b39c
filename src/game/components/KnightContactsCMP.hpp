#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// Singleton: which knight struck or bumped which in the match's last collision pass, by entity id;
// the physics and the fight read it in the next frame. It belongs to the match: the game server
// steps many rooms through the one collision system, and one room's pass must not wipe the
// contacts another room's next frame reads.
struct KnightContactsCMP {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> others; // (knight id, other knight's id), last pair wins
};
