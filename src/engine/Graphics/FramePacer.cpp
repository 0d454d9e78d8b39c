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

int FramePacer::sleepMilliseconds(float targetSeconds, double elapsedSeconds) {
    if (!(static_cast<double>(targetSeconds) > elapsedSeconds))
        return 0;
    const double ms = (static_cast<double>(targetSeconds) - elapsedSeconds) * 1000.0;
    return ms >= 1.0 ? static_cast<int>(ms) : 0;
}

void FramePacer::beginFrame(double now) {
    frameTime_ = now - frameStart_;
    frameStart_ = now;
}

} // namespace vexil
