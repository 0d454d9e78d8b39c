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

    // Frame clock: call at the start of each frame with the current time in seconds.
    void beginFrame(double now);
    double frameStart() const { return frameStart_; } // time of the last beginFrame, seconds
    double frameTime() const { return frameTime_; }   // seconds between the last two beginFrame calls
    // The clock starts counting from `now`, and so does the frame schedule.
    void restart(double now) {
        frameStart_ = now;
        frameDeadline_ = now;
    }

    // The time (seconds) until which the frame ending `now` should wait: the frames' ends are kept
    // on a schedule of one `targetSeconds` apart, so a sleep that wakes late is made up by the next
    // one and the rate never rises above the cap nor sinks below it from oversleeping. A frame that
    // ends after its deadline waits for nothing; one more than a whole frame late starts the
    // schedule again from `now`, rather than hurrying the next frames to catch up. A picture shown
    // without beginFrame (a loading frame between two frames) waits for nothing and leaves the
    // schedule alone.
    double endFrame(float targetSeconds, double now);

private:
    double frameStart_{0.0};
    double frameTime_{0.0};
    double frameDeadline_{0.0}; // the end of the last frame on the schedule
    bool frameOpen_{false};     // beginFrame ran since the last endFrame
};

} // namespace vexil
