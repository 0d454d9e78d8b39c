/*
 * Checks how PreRenderSYS copies KnightCMP.heading into rotations. A living knight gets its
 * heading in both its Model3D_CMP and CollisionCMP. A dead knight gets it only in its
 * CollisionCMP. An entity with no KnightCMP keeps its own model rotation. Knights start with model
 * rotation 0.5 and heading 1.25, so copied values can be told apart from untouched ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "components/Components.hpp"
#include "systems/PreRenderSYS.hpp"

namespace {

TEST(PreRenderSYS, CopiesHeadingIntoModelOfLivingKnightsAndIntoEveryKnightsBoxes) {
    auto em = std::make_unique<vexil::EntityManager>(8);
    auto makeKnight = [&em](bool dead) -> vexil::EntityManager::EntityNew& {
        auto& e = em->createEntity();
        KnightCMP knight{};
        knight.heading = 1.25f;
        knight.dead = dead;
        em->addComponent<KnightCMP>(e, knight);
        em->addComponent<Model3D_CMP>(e).rotation = 0.5f;
        em->addComponent<CollisionCMP>(e);
        return e;
    };
    const auto living = makeKnight(false).id;
    const auto dead = makeKnight(true).id;

    // A barrel spins by its own model rotation and has no knight: left alone.
    auto& barrel = em->createEntity();
    em->addComponent<Model3D_CMP>(barrel).rotation = 2.0f;

    // The system is reached through instance() and updated once over the whole store.
    PreRenderSYS::instance().update(*em);

    const auto& livingRecord = *em->getEntityById(living);
    const auto& deadRecord = *em->getEntityById(dead);
    EXPECT_EQ(em->getComponent<Model3D_CMP>(livingRecord).rotation, 1.25f);
    EXPECT_EQ(em->getComponent<CollisionCMP>(livingRecord).rotation, 1.25f);
    EXPECT_EQ(em->getComponent<Model3D_CMP>(deadRecord).rotation, 0.5f) << "a dead knight keeps the rotation it died with";
    EXPECT_EQ(em->getComponent<CollisionCMP>(deadRecord).rotation, 1.25f);
    EXPECT_EQ(em->getComponent<Model3D_CMP>(barrel).rotation, 2.0f);
}

} // namespace
