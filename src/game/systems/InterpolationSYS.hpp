#pragma once
// Glides the other players' knights from where each stood when the last snapshot came to where
// that snapshot put it, over the time the server takes between two snapshots. The snapshot
// application sets the two ends and restarts the way; this only walks it.
#include "components/Components.hpp"

class InterpolationSYS {
public:
    static constexpr float SNAPSHOT_INTERVAL = 0.16f; // seconds between the server's snapshots

    static InterpolationSYS& instance();

    // Every OnlinePlayerTag knight one frame of `dt` seconds further along its way: position
    // straight from the one end to the other, heading along the shorter way round.
    void update(vexil::EntityManager& store, float dt) const;
};
