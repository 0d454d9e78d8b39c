#include "systems/ItemSpawnSYS.hpp"

#include <cmath>
#include <string>

#include "Graphics/ResourceManager.hpp"
#include "IRandom.hpp"
#include "components/EntityFactory.hpp"
#include "systems/ItemCatalogue.hpp"

namespace {

constexpr float FIRST_INTERVAL_MIN = 5.0f;
constexpr float FIRST_INTERVAL_MAX = 10.0f;
constexpr float ANGLE_RANGE = 6.28318f;
constexpr float FALL_SPEED = 3.0f;
constexpr float GROUND_Z = 1.5f;
constexpr float BARREL_SCALE = 2.0f;

} // namespace

ItemSpawnSYS& ItemSpawnSYS::instance() {
    static ItemSpawnSYS spawner;
    return spawner;
}

std::mt19937& ItemSpawnSYS::engine() {
    if (!rng) rng.emplace(IRandom::instance().seed());
    return *rng;
}

void ItemSpawnSYS::reset() {
    spawnTimer = 0.0f;
    spawnInterval = 10.0f;
}

void ItemSpawnSYS::init() {
    spawnInterval = std::uniform_real_distribution<float>{FIRST_INTERVAL_MIN, FIRST_INTERVAL_MAX}(engine());
}

void ItemSpawnSYS::update(vexil::EntityManager& em, float dt) {
    using Entity = vexil::EntityManager::EntityNew;
    spawnTimer += dt;
    if (spawnTimer >= spawnInterval) {
        spawnTimer = 0.0f;
        spawnInterval = 5.0f + 5.0f * static_cast<float>(IRandom::instance().draw()) / 2147483648.0f;
        int waiting = 0;
        em.foreach<vexil::TypeList<ItemCMP>, vexil::TypeList<PowerupTag>>(
            [&](Entity&, ItemCMP& item) { waiting += item.collected ? 0 : 1; });
        if (waiting < MAX_WAITING) spawnRandomItem(em);
    }
    em.foreach<vexil::TypeList<TransformCMP, ItemCMP>, vexil::TypeList<PowerupTag>>(
        [&](Entity&, TransformCMP& t, ItemCMP& item) {
            if (!item.falling) return;
            t.z -= item.fallSpeed * dt;
            if (t.z <= item.groundZ) {
                t.z = item.groundZ;
                item.falling = false;
                item.baseZ = item.groundZ;
            }
        });
}

void ItemSpawnSYS::spawnRandomItem(vexil::EntityManager& em) {
    std::mt19937& draw = engine();
    const auto index = std::uniform_int_distribution<std::size_t>{0, spawnableItems.size() - 1}(draw);
    const float angle = std::uniform_real_distribution<float>{0.0f, ANGLE_RANGE}(draw);
    const float radius = std::uniform_real_distribution<float>{0.0f, ARENA_RADIUS}(draw);

    ItemCMP item;
    item.type = spawnableItems[index];
    item.name = std::string{itemCatalogue::displayName(item.type)};
    item.pickupRadius = 1.0f;
    item.pickupHeight = 1.0f;
    item.bobAmplitude = 2.0f;
    item.bobSpeed = 1.5f;
    item.baseZ = GROUND_Z;
    item.falling = true;
    item.fallSpeed = FALL_SPEED;
    item.groundZ = GROUND_Z;
    Model3D_CMP model;
    model.model = vexil::ResourceManager::instance().getModel(BARREL_MODEL);
    model.scale = BARREL_SCALE;
    EntityFactory<PowerupTag>::create(em, TransformCMP{radius * std::cos(angle), radius * std::sin(angle), DROP_HEIGHT},
                                      std::move(item), std::move(model));
}
