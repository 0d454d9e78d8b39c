/*
 * Two separate passes over different component pairs: a knight with collision boxes but no model
 * still gets its collision yaw, and the reverse also holds.
 */
#include "systems/PreRenderSYS.hpp"

const PreRenderSYS& PreRenderSYS::instance() {
    static const PreRenderSYS system;
    return system;
}

void PreRenderSYS::update(vexil::EntityManager& em) const {
    using Entity = vexil::EntityManager::EntityNew;
    em.foreach<vexil::TypeList<KnightCMP, Model3D_CMP>>([](Entity&, KnightCMP& knight, Model3D_CMP& model) {
        if (!knight.dead) model.rotation = knight.heading;
    });
    em.foreach<vexil::TypeList<KnightCMP, CollisionCMP>>(
        [](Entity&, KnightCMP& knight, CollisionCMP& collision) { collision.rotation = knight.heading; });
}
