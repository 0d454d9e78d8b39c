/*
 * Frame-pacing arithmetic only: beginFrame records the frame time and opens a frame, and endFrame
 * closes it and returns the time to sleep until on a fixed schedule.
 */
#include "Graphics/FramePacer.hpp"

#include <cmath>

namespace vexil {

float FramePacer::frameTimeForRefreshRate(int refreshRateHz) {
    const float rate = refreshRateHz > 0 ? static_cast<float>(refreshRateHz) : fallbackRefreshRate;
    return 1.0f / rate;
}

float FramePacer::frameTimeForFps(float fps) {
    const float rate = (fps > 0.0f && std::isfinite(fps)) ? fps : fallbackRefreshRate;
    return 1.0f / rate;
}

double FramePacer::endFrame(float targetSeconds, double now) {
    if (!frameOpen_)
        return now;
    frameOpen_ = false;
    const double target = static_cast<double>(targetSeconds);
    const double deadline = frameDeadline_ + target;
    // Also catches a broken target (NaN, negative): the schedule restarts and nothing waits.
    if (!(target > 0.0) || !(deadline + target >= now)) {
        frameDeadline_ = now;
        return now;
    }
    frameDeadline_ = deadline;
    return deadline > now ? deadline : now;
}

void FramePacer::beginFrame(double now) {
    frameTime_ = now - frameStart_;
    frameStart_ = now;
    frameOpen_ = true;
}

} // namespace vexil
