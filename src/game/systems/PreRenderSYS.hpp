#pragma once
#include "components/Components.hpp"

// Runs last in a match update: copies each knight's heading into the yaw its model is drawn with
// (living knights only: a dead knight's model keeps the rotation it died with) and into the yaw
// its collision boxes are tested with (dead or not). Stateless.
class PreRenderSYS {
public:
    static const PreRenderSYS& instance();

    void update(vexil::EntityManager& em) const;

private:
    PreRenderSYS() = default;
};
