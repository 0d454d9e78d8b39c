/*
 * Hands the sound service whichever engine the service seam currently holds.
 */
#include "Audio/ISoundEngine.hpp"

ISoundEngine& ISoundEngine::instance() { return vexil::ServiceSeam<ISoundEngine>::get(); }
