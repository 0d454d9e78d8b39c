#include "systems/InterpolationSYS.hpp"

#include <algorithm>
#include <cmath>

#include "systems/AngleWrap.hpp"

InterpolationSYS& InterpolationSYS::instance() {
    static InterpolationSYS system;
    return system;
}

void InterpolationSYS::update(vexil::EntityManager& store, float dt) const {
    using Entity = vexil::EntityManager::EntityNew;
    const float step = std::isfinite(dt) && dt > 0.0f ? dt / SNAPSHOT_INTERVAL : 0.0f;
    store.foreach<vexil::TypeList<TransformCMP, Model3D_CMP, KnightCMP, InterpolationCMP>, vexil::TypeList<OnlinePlayerTag>>(
        [&](Entity&, TransformCMP& at, Model3D_CMP& look, KnightCMP& knight, InterpolationCMP& glide) {
            // Kept within [0, 1]: while no snapshot comes the knight rests at the end of its way.
            glide.t = std::clamp(glide.t + step, 0.0f, 1.0f);
            const float u = glide.t;
            at.x = std::lerp(glide.fromPos.x, glide.toPos.x, u);
            at.y = std::lerp(glide.fromPos.y, glide.toPos.y, u);
            at.z = std::lerp(glide.fromPos.z, glide.toPos.z, u);
            // From 6.2 to 0.1 is a small turn through 0, not most of a turn back through pi.
            const float turn = angles::wrapRadians(glide.toHeading - glide.fromHeading);
            const float heading = u >= 1.0f ? glide.toHeading : glide.fromHeading + u * turn;
            knight.heading = heading;
            look.rotation = heading;
        });
}
