/*
 * Builds the single shared camera settings object on first use.
 */
#include "systems/CameraConfig.hpp"

CameraConfig& CameraConfig::instance() {
    static CameraConfig config;
    return config;
}
