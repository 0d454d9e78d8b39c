#pragma once
// A headless match store for the simulation tests and benchmarks: one arena mesh, knights built
// by their archetypes with the two standard boxes, and the simulation step in the match's order
// (physics, wall probes, fight, box collision, pre-render), at a fixed frame time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include "components/Components.hpp"
#include "components/EntityFactory.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/FightSYS.hpp"
#include "systems/PhysicsSYS.hpp"
#include "systems/PreRenderSYS.hpp"

class KnightWorld {
public:
    static constexpr float FRAME = 1.0f / 60.0f;

    explicit KnightWorld(EnvironmentMeshCMP mesh) : store_{std::make_unique<vexil::EntityManager>(1000)} {
        store_->addComponent<EnvironmentMeshCMP>(store_->createEntity(), std::move(mesh));
    }

    vexil::EntityManager& store() { return *store_; }

    // A knight standing at (x, y, z) facing `heading`, with full health; returns its id.
    template <typename Tag>
    std::uint64_t addKnight(float x, float y, float z, float heading = 0.0f) {
        KnightCMP knight;
        knight.heading = heading;
        knight.hitEvent = "event:/test/hit";
        knight.deathEvent = "event:/test/death";
        knight.killEvent = "event:/test/kill";
        auto& entity = EntityFactory<Tag>::create(*store_, TransformCMP{x, y, z}, knight);
        CollisionCMP& collision = store_->getComponent<CollisionCMP>(entity);
        CollisionSYS::instance().initEntity(collision);
        collision.rotation = heading;
        if constexpr (std::is_same_v<Tag, PlayerTag>) store_->getSingletonComponent<PlayerSharedCMP>().playerEntity = entity.id;
        return entity.id;
    }

    bool has(std::uint64_t id) { return store_->getEntityById(id) != nullptr; }
    KnightCMP& knight(std::uint64_t id) { return component<KnightCMP>(id); }
    TransformCMP& at(std::uint64_t id) { return component<TransformCMP>(id); }
    CollisionCMP& collision(std::uint64_t id) { return component<CollisionCMP>(id); }
    EnvironmentProbeCMP& probe(std::uint64_t id) { return component<EnvironmentProbeCMP>(id); }

    template <typename CMP>
    CMP& component(std::uint64_t id) {
        return store_->getComponent<CMP>(*store_->getEntityById(id));
    }

    // One simulation frame; returns whether the fight killed the player's knight.
    bool step(float dt = FRAME) {
        PhysicsSYS::instance().update(*store_, dt);
        EnvironmentSYS::instance().update(*store_);
        bool playerDied = false;
        FightSYS::instance().update(*store_, playerDied, dt);
        CollisionSYS::instance().update(*store_);
        PreRenderSYS::instance().update(*store_);
        return playerDied;
    }

    // Sound entities spawned for `event` (the simulation's sounds are never played here, so they stay).
    int sounds(std::string_view event) {
        int count = 0;
        store_->foreach<vexil::TypeList<SoundCMP>>([&](const vexil::EntityManager::EntityNew&, const SoundCMP& sound) {
            count += sound.eventPath == event;
        });
        return count;
    }

    // The "PlayerCount" parameter of the last head-count announcement, or -1 without one.
    float announcedCount(std::string_view event) {
        float count = -1.0f;
        store_->foreach<vexil::TypeList<SoundCMP>>([&](const vexil::EntityManager::EntityNew&, const SoundCMP& sound) {
            if (sound.eventPath == event) count = sound.parameters.at("PlayerCount");
        });
        return count;
    }

private:
    std::unique_ptr<vexil::EntityManager> store_;
};
