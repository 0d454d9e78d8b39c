#pragma once
// The heads-up display's two animation clocks. They belong to the run, not to a match: the
// loading spinner and the lock-on reticle carry on where they stopped when the next match
// starts. Tests set them to known values.

struct HudAnimation {
    float loadingRotation{0.0f}; // degrees the loading picture has turned, in [0, 360); advances only on loading frames
    float lockAnimTime{0.0f};    // seconds of lock-on animation drawn so far; only grows

    static HudAnimation& current(); // the run's one pair of clocks
};
