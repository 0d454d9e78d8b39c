/*
 * Drops item barrels into the arena at random times and places and lowers each one to the floor.
 * The drawn item, the drop point and the first wait come from a lazily seeded mt19937; later waits
 * come from IRandom::draw. A drop only happens while fewer than MAX_WAITING barrels wait
 * uncollected. Each point is drawn within ARENA_RADIUS and moved onto a drop spot of the first
 * environment mesh, whose ReachableFloor is cached on the mesh. The barrel then falls from
 * DROP_HEIGHT at FALL_SPEED until update sets it on its ground height.
 */
#include "systems/ItemSpawnSYS.hpp"

#include <cmath>
#include <string>

#include "Graphics/ResourceManager.hpp"
#include "IRandom.hpp"
#include "components/EntityFactory.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ReachableFloor.hpp"
#include "systems/SpawnSYS.hpp"

namespace {

constexpr float FIRST_INTERVAL_MIN = 5.0f;
constexpr float FIRST_INTERVAL_MAX = 10.0f;
constexpr float ANGLE_RANGE = 6.28318f;
constexpr float FALL_SPEED = 3.0f;
constexpr float BARREL_SCALE = 2.0f;

} // namespace

ItemSpawnSYS& ItemSpawnSYS::instance() {
    static ItemSpawnSYS spawner;
    return spawner;
}

std::mt19937& ItemSpawnSYS::engine() {
    // Seeded once, from IRandom, on first use; every later draw follows from that seed.
    if (!rng) rng.emplace(IRandom::instance().seed());
    return *rng;
}

void ItemSpawnSYS::reset() {
    spawnTimer = 0.0f;
    // Until init runs, the first barrel comes after 10 s.
    spawnInterval = 10.0f;
}

void ItemSpawnSYS::init() {
    // Replaces the reset wait with a first wait drawn in [5, 10) s.
    spawnInterval = std::uniform_real_distribution<float>{FIRST_INTERVAL_MIN, FIRST_INTERVAL_MAX}(engine());
}

void ItemSpawnSYS::update(vexil::EntityManager& em, float dt) {
    using Entity = vexil::EntityManager::EntityNew;
    spawnTimer += dt;
    if (spawnTimer >= spawnInterval) {
        spawnTimer = 0.0f;
        // The next wait is 5 s plus five times the draw over the divisor; a draw of half the
        // divisor gives 7.5 s.
        spawnInterval = 5.0f + 5.0f * static_cast<float>(IRandom::instance().draw()) / 2147483648.0f;
        int waiting = 0;
        em.foreach<vexil::TypeList<ItemCMP>, vexil::TypeList<PowerupTag>>(
            [&](Entity&, ItemCMP& item) { waiting += item.collected ? 0 : 1; });
        // The timer restarts even when the MAX_WAITING limit skips the spawn, so the next try is a
        // full interval later.
        if (waiting < MAX_WAITING) spawnRandomItem(em);
    }
    em.foreach<vexil::TypeList<TransformCMP, ItemCMP>, vexil::TypeList<PowerupTag>>(
        [&](Entity&, TransformCMP& t, ItemCMP& item) {
            if (!item.falling) return;
            t.z -= item.fallSpeed * dt;
            // A barrel 12 above its ground at 3 units per second lands in 4 s. It is clamped onto
            // groundZ, and baseZ is set there so bobbing starts from the ground.
            if (t.z <= item.groundZ) {
                t.z = item.groundZ;
                item.falling = false;
                item.baseZ = item.groundZ;
            }
        });
}

const ReachableFloor& ItemSpawnSYS::floorOf(EnvironmentMeshCMP& mesh) {
    // The cached floor is rebuilt when it is missing or no longer describes this mesh.
    if (!mesh.reachableFloor || !mesh.reachableFloor->describes(mesh)) {
        // Knights start on the spawn points and come back over the centre after a fall.
        std::vector<ReachableFloor::Point> starts{{0.0f, 0.0f}};
        for (const TransformCMP& point : SpawnSYS::SPAWN_POINTS) starts.push_back({point.x, point.y});
        mesh.reachableFloor = std::make_shared<const ReachableFloor>(mesh, starts);
    }
    return *mesh.reachableFloor;
}

void ItemSpawnSYS::spawnRandomItem(vexil::EntityManager& em) {
    std::mt19937& draw = engine();
    // The item is drawn before the place, from the same engine.
    const auto index = std::uniform_int_distribution<std::size_t>{0, spawnableItems.size() - 1}(draw);
    const auto drawPoint = [&draw](float& x, float& y) {
        const float angle = std::uniform_real_distribution<float>{0.0f, ANGLE_RANGE}(draw);
        // Angle and radius are both uniform, so drops land more often near the centre than near
        // the rim.
        const float radius = std::uniform_real_distribution<float>{0.0f, ARENA_RADIUS}(draw);
        x = radius * std::cos(angle);
        y = radius * std::sin(angle);
    };
    float x = 0.0f, y = 0.0f;
    drawPoint(x, y);
    float groundZ = GROUND_LIFT;
    const EnvironmentSYS& environment = EnvironmentSYS::instance();
    const std::vector<EnvironmentMeshCMP*> meshes = environment.meshes(em);
    if (!meshes.empty() && floorOf(*meshes.front()).dropSpots() > 0) {
        const ReachableFloor& drop = floorOf(*meshes.front());
        // Up to MAX_DRAWS points in all are tried until one is a drop spot. If none is, the
        // nearest drop spot is used when one exists.
        for (int drawn = 1; drawn < MAX_DRAWS && !drop.dropSpot(x, y); ++drawn) drawPoint(x, y);
        ReachableFloor::Point spot{x, y};
        if (!drop.dropSpot(x, y) && drop.nearestDropSpot(x, y, spot)) {
            x = spot.x;
            y = spot.y;
        }
        const EnvironmentSYS::Ground ground = environment.groundAt(meshes, x, y, ReachableFloor::DROP_CEILING);
        // With no ground found, groundZ stays at GROUND_LIFT, as it does when there is no mesh or
        // no drop spot.
        if (ground.found) groundZ = ground.height + GROUND_LIFT;
    }

    ItemCMP item;
    item.type = spawnableItems[index];
    item.name = std::string{itemCatalogue::displayName(item.type)};
    item.pickupRadius = 1.0f;
    item.pickupHeight = 1.0f;
    item.bobAmplitude = 2.0f;
    item.bobSpeed = 1.5f;
    item.baseZ = groundZ;
    item.falling = true;
    item.fallSpeed = FALL_SPEED;
    item.groundZ = groundZ;
    Model3D_CMP model;
    model.model = vexil::ResourceManager::instance().getModel(BARREL_MODEL);
    model.scale = BARREL_SCALE;
    // Created high at DROP_HEIGHT with falling set, so update lowers it to groundZ.
    EntityFactory<PowerupTag>::create(em, TransformCMP{x, y, DROP_HEIGHT},
                                      std::move(item), std::move(model));
}
