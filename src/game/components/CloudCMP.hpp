#pragma once

// A sky cloud; set up with the match, read by no system.
struct CloudCMP {
    float speed{0.5f};
    float width{10.0f};
    float height{8.0f};
    float depth{5.0f};
    float minBound{-50.0f};
    float maxBound{50.0f};
};
