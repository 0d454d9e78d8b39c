#pragma once
// The arithmetic of frame pacing, apart from the clock and the sleep so it can be tested headless.

namespace vexil {

class FramePacer {
public:
    static constexpr float fallbackRefreshRate = 60.0f; // Hz, when a monitor reports none (0 on Xvfb and some drivers)

    // Seconds per frame for a monitor refresh rate in Hz; rates of 0 or below (or no monitor) pace at 60 Hz.
    static float frameTimeForRefreshRate(int refreshRateHz);
    // Seconds per frame for a requested rate in frames per second; a rate of 0 or below falls back like a bad refresh rate.
    static float frameTimeForFps(float fps);
    // Whole milliseconds to sleep so that a frame that has run `elapsedSeconds` lasts `targetSeconds`; 0 when there is no time left.
    static int sleepMilliseconds(float targetSeconds, double elapsedSeconds);

    // Frame clock: call at the start of each frame with the current time in seconds.
    void beginFrame(double now);
    double frameStart() const { return frameStart_; } // time of the last beginFrame, seconds
    double frameTime() const { return frameTime_; }   // seconds between the last two beginFrame calls
    void restart(double now) { frameStart_ = now; }   // the clock starts counting from `now`

private:
    double frameStart_{0.0};
    double frameTime_{0.0};
};

} // namespace vexil
