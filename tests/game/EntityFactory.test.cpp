/*
 * Checks that EntityFactory<Tag>::create adds one entity to a fresh EntityManager with exactly its
 * tag bit and the component set in the factory's Components list. Each stored component must hold
 * either the caller's value or its default. The isDefault and isGiven overloads define those two
 * states field by field, and the given* builders make values that differ from every default.
 * expectArchetype walks the component list at compile time and picks the check for each component
 * by whether its type was passed. The remaining tests cover explicit component lists, which
 * archetypes get probes and ragdolls, and rollback when a component pool is full.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "components/EntityFactory.hpp"

namespace {

using Store = vexil::EntityManager;
using Record = Store::EntityNew;

// Expected component mask: one bit per type in List at its GameComponents index, OR-ed together.
// For example, indices 0 and 3 give 0b1001 = 9. Each index must be below 64, because shifting a
// 64-bit value further is undefined.
template <typename List>
std::uint64_t maskOf() {
    std::uint64_t mask = 0;
    List::forEach([&](auto type) { mask |= std::uint64_t{1} << GameComponents::indexOf<typename decltype(type)::type>(); });
    return mask;
}

// Whether a component still holds its default, judged by the fields the game relies on.
bool isDefault(const TransformCMP& c) { return c.x == 0.0f && c.y == 0.0f && c.z == 0.0f; }
bool isDefault(const KnightCMP& c) { return c.name == "Caballero" && c.health == KnightCMP::MAX_HEALTH && c.heading == 0.0f; }
bool isDefault(const Model3D_CMP& c) { return c.model == nullptr && c.scale == 0.0f && c.color == vexil::White; }
bool isDefault(const CollisionCMP& c) { return c.boxCount == 0 && c.other == nullptr; }
bool isDefault(const TargetingCMP& c) { return !c.hasTarget && !c.target.has_value(); }
bool isDefault(const RagdollCMP& c) { return c.angle == 0.0f && c.gravity == -20.0f; }
// Compares against a freshly built probe's array, so the check follows whatever
// EnvironmentProbeCMP initialises rather than assuming all false.
bool isDefault(const EnvironmentProbeCMP& c) { return c.blocked == EnvironmentProbeCMP{}.blocked; }
// The opponent default is not zeroed: kind 1 with hasTarget already true.
bool isDefault(const AI_CMP& c) { return c.kind == 1 && c.hasTarget; }
bool isDefault(const InterpolationCMP& c) { return c.t == 0.0f && c.toHeading == 0.0f; }
bool isDefault(const ItemCMP& c) { return c.type == ItemType::None && c.name == "None" && !c.collected; }

// Values a caller would pass, distinct from every default.
TransformCMP givenTransform() { return {1.0f, 2.0f, 3.0f}; }
Model3D_CMP givenModel() {
    Model3D_CMP model;
    model.scale = 1.5f;
    // Near white but not equal to it, so isGiven and isDefault can tell a passed model from a
    // defaulted one.
    model.color = vexil::color{254, 254, 254, 255};
    return model;
}
// Only skinIndex is checked by isGiven; the pointer stays null.
AISkinCMP givenSkin() { return {3, nullptr}; }
ItemCMP givenItem() {
    ItemCMP item;
    item.type = ItemType::Shield;
    item.name = "Escudo";
    return item;
}
ProjectileCMP givenProjectile() {
    ProjectileCMP lance;
    lance.ownerId = 77;
    return lance;
}
CollisionCMP givenBoxes() {
    CollisionCMP boxes;
    boxes.boxCount = 1;
    return boxes;
}
TrapCMP givenTrap() {
    TrapCMP trap;
    trap.radius = 2.0f;
    trap.ownerId = 5;
    return trap;
}

bool isGiven(const TransformCMP& c) { return c.x == 1.0f && c.y == 2.0f && c.z == 3.0f; }
bool isGiven(const Model3D_CMP& c) { return c.scale == 1.5f && c.color == vexil::color{254, 254, 254, 255}; }
bool isGiven(const AISkinCMP& c) { return c.skinIndex == 3; }
bool isGiven(const ItemCMP& c) { return c.type == ItemType::Shield && c.name == "Escudo"; }
bool isGiven(const ProjectileCMP& c) { return c.ownerId == 77; }
bool isGiven(const CollisionCMP& c) { return c.boxCount == 1; }
bool isGiven(const TrapCMP& c) { return c.radius == 2.0f && c.ownerId == 5; }

// Builds one entity of Tag with the given components and checks the whole record.
template <typename Tag, typename... Given>
void expectArchetype(const char* row, Given... given) {
    // Labels any failure with the row name, since several rows share one tag.
    SCOPED_TRACE(row);
    // Each row gets its own store, so a count of 1 proves create added this entity and nothing
    // else.
    auto store = std::make_unique<Store>(4);
    Record& entity = EntityFactory<Tag>::create(*store, std::move(given)...);
    EXPECT_EQ(store->entityCount(), 1u);
    // A single bit: the entity carries its own tag and no other.
    EXPECT_EQ(entity.tag_mask, 1u << GameTags::indexOf<Tag>());
    // Exact equality, so an extra or a missing component fails just as a wrong value would.
    EXPECT_EQ(entity.cmp_mask, maskOf<typename EntityFactory<Tag>::Components>());
    EntityFactory<Tag>::Components::forEach([&](auto type) {
        using Component = typename decltype(type)::type;
        const Component& stored = store->getComponent<Component>(entity);
        // Fold over Given...: true when this component's type is one of the passed arguments.
        // Every passed type needs an isGiven overload and every other listed component an
        // isDefault overload, or the test does not compile.
        if constexpr ((std::is_same_v<Component, Given> || ...))
            EXPECT_TRUE(isGiven(stored)) << vexil::typeName<Component>() << " is the given value";
        else
            EXPECT_TRUE(isDefault(stored)) << vexil::typeName<Component>() << " is the default";
    });
}

TEST(EntityFactory, EveryArchetypeGetsItsTagItsComponentsTheGivenValuesAndDefaults) {
    expectArchetype<PlayerTag>("player knight", givenModel());
    expectArchetype<AITag>("opponent", givenTransform(), givenModel(), givenSkin());
    expectArchetype<OnlinePlayerTag>("remote knight", givenModel());
    expectArchetype<PowerupTag>("barrel from the spawner", givenTransform(), givenItem(), givenModel());
    // Same tag without an ItemCMP argument: the item must then stay at its "None" default.
    expectArchetype<PowerupTag>("barrel from the network", givenTransform(), givenModel());
    expectArchetype<ProjectileTag>("thrown lance", givenTransform(), givenProjectile(), givenBoxes());
    expectArchetype<TrapTag>("scarecrow", givenTransform(), givenTrap(), givenModel());
}

TEST(EntityFactory, ExplicitComponentListTakesTheCallersValuesAsCopies) {
    auto store = std::make_unique<Store>(4);
    const TransformCMP transform = givenTransform();
    ProjectileCMP lance = givenProjectile();
    CollisionCMP boxes = givenBoxes();
    // Explicit template arguments take lvalues. Model3D_CMP is in the archetype but not in this
    // list, so it must come out default.
    Record& thrown = EntityFactory<ProjectileTag>::create<TransformCMP, ProjectileCMP, CollisionCMP>(*store, transform, lance, boxes);
    EXPECT_TRUE(isGiven(store->getComponent<ProjectileCMP>(thrown)));
    EXPECT_TRUE(isGiven(store->getComponent<CollisionCMP>(thrown)));
    EXPECT_TRUE(isDefault(store->getComponent<Model3D_CMP>(thrown)));
    EXPECT_TRUE(isGiven(lance)) << "the caller's value is left as it was";
}

TEST(EntityFactory, OnlyPlayerAndOpponentsAreProbedAndOnlyThePlayerHasARagdoll) {
    auto store = std::make_unique<Store>(4);
    // Only the id is kept, because later creates may invalidate record references.
    const auto player = EntityFactory<PlayerTag>::create(*store).id;
    const auto opponent = EntityFactory<AITag>::create(*store).id;
    EntityFactory<OnlinePlayerTag>::create(*store);
    EXPECT_EQ(opponent, player + 1) << "consecutive ids";

    std::vector<std::uint64_t> probed, opponents, ragdolls;
    store->foreach<vexil::TypeList<EnvironmentProbeCMP>>([&](Record& e, EnvironmentProbeCMP&) { probed.push_back(e.id); });
    // The second list filters by tag, so the player, who also has a KnightCMP, is left out.
    store->foreach<vexil::TypeList<KnightCMP>, vexil::TypeList<AITag>>([&](Record& e, KnightCMP&) { opponents.push_back(e.id); });
    store->foreach<vexil::TypeList<RagdollCMP>>([&](Record& e, RagdollCMP&) { ragdolls.push_back(e.id); });
    // Expects visits in creation order: player, then opponent. The remote knight gets no probe.
    EXPECT_EQ(probed, (std::vector<std::uint64_t>{player, opponent}));
    EXPECT_EQ(opponents, (std::vector<std::uint64_t>{opponent}));
    EXPECT_EQ(ragdolls, (std::vector<std::uint64_t>{player}));
}

TEST(EntityFactory, AFullPoolLeavesNoHalfBuiltEntityAndIsReported) {
    auto store = std::make_unique<Store>(1100);
    // 1024 knight components fill that pool while the store, built for 1100, still has room for
    // records. The next knight therefore fails at the component, not at the entity.
    for (int i = 0; i < 1024; ++i) store->addComponent<KnightCMP>(store->createEntity());
    const std::size_t records = store->entityCount();

    EXPECT_THROW(
        {
            try {
                EntityFactory<PlayerTag>::create(*store, givenModel());
            } catch (const std::runtime_error& error) {
                // Rethrown after checking the message so that EXPECT_THROW still sees the
                // exception.
                EXPECT_STREQ(error.what(), "No space left in the slotmap");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(store->entityCount(), records) << "the half-built knight is gone";
    // The player archetype adds a transform before its knight. The rollback must free that
    // transform too, not just the record.
    EXPECT_EQ(store->componentCount<TransformCMP>(), 0u) << "the transform added before the failure is freed";
    EXPECT_EQ(store->componentCount<KnightCMP>(), 1024u);

    // Inside a pass too: the entity created by the pass is undone without moving the visited records.
    int visited = 0;
    store->foreach<vexil::TypeList<KnightCMP>>([&](Record&, KnightCMP&) {
        ++visited;
        if (visited == 1) {
            // Creating during a foreach must also roll back without shifting records the pass
            // still has to visit.
            EXPECT_THROW(EntityFactory<AITag>::create(*store), std::runtime_error);
        }
    });
    // All 1024 knights are still visited once each after the failed create.
    EXPECT_EQ(visited, 1024);
    EXPECT_EQ(store->entityCount(), records);
    EXPECT_EQ(store->componentCount<TransformCMP>(), 0u);
}

} // namespace
