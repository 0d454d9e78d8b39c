#pragma once
#include "components/ProjectileCMP.hpp"
#include "components/TransformCMP.hpp"

// One flying lance of a server snapshot (48 bytes on the wire).
struct ProjectileData {
    TransformCMP transform{};   // where the lance is
    ProjectileCMP projectile{}; // its flight
};
