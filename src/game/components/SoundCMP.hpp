#pragma once
// The record lives in the engine, which hands it over and processes it; the game stores it as a component.
#include "records/SoundCMP.hpp"
