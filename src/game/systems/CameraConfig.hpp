#pragma once
// The player's camera settings for this run (kept in memory only): the settings screen writes
// them, the follow camera reads them every frame.
struct CameraConfig {
    bool invertY{false}; // moving the mouse down lowers the orbit (looks up) instead of raising it

    static CameraConfig& instance();
};
