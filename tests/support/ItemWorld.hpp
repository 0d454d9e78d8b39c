#pragma once
// A match store for the item tests: knights built by their archetypes, barrels, an optional arena
// mesh, and the services the item systems reach installed with test doubles: a scripted input
// (the item key), a scripted game random (the roulette, the spawner) and effects at their lowest
// draw. Sounds and particle emitters stay in the store, so a test reads what was asked for.
#include <cstdint>
#include <memory>
#include <string_view>

#include "ScriptedEffectRandom.hpp"
#include "ScriptedInput.hpp"
#include "ScriptedRandom.hpp"
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "components/EntityFactory.hpp"

class ItemWorld {
public:
    using Entity = vexil::EntityManager::EntityNew;

    ItemWorld() : store_{std::make_unique<vexil::EntityManager>(1000)} {}

    vexil::EntityManager& store() { return *store_; }

    template <typename Tag>
    std::uint64_t addKnight(float x, float y, float z = 0.0f, float heading = 0.0f) {
        KnightCMP knight;
        knight.heading = heading;
        knight.deathEvent = "event:/test/death";
        Entity& e = EntityFactory<Tag>::create(*store_, TransformCMP{x, y, z}, knight);
        if constexpr (!std::is_same_v<Tag, PlayerTag> && !std::is_same_v<Tag, OnlinePlayerTag>)
            store_->addComponent<TargetingCMP>(e);
        return e.id;
    }

    // A landed barrel of `type` at the point, with the spawner's reach (radius 1, height 1).
    std::uint64_t addBarrel(ItemType type, float x, float y, float z = 1.5f, bool falling = false) {
        ItemCMP item;
        item.type = type;
        item.name = "barrel " + std::to_string(static_cast<int>(type));
        item.falling = falling;
        return EntityFactory<PowerupTag>::create(*store_, TransformCMP{x, y, z}, item).id;
    }

    void addMesh(EnvironmentMeshCMP mesh) { store_->addComponent<EnvironmentMeshCMP>(store_->createEntity(), std::move(mesh)); }

    // Locks `user` onto `target` as the targeting pass (or the AI) would.
    void lock(std::uint64_t user, std::uint64_t target) {
        TargetingCMP& t = component<TargetingCMP>(user);
        t.target = target;
        t.hasTarget = true;
    }

    bool has(std::uint64_t id) { return store_->getEntityById(id) != nullptr; }
    Entity& entity(std::uint64_t id) { return *store_->getEntityById(id); }
    KnightCMP& knight(std::uint64_t id) { return component<KnightCMP>(id); }
    TransformCMP& at(std::uint64_t id) { return component<TransformCMP>(id); }
    template <typename CMP>
    CMP& component(std::uint64_t id) {
        return store_->getComponent<CMP>(*store_->getEntityById(id));
    }
    template <typename CMP>
    bool hasComponent(std::uint64_t id) {
        return store_->getEntityById(id)->hasComponent<CMP>();
    }

    // Gives a knight an item to use now.
    void give(std::uint64_t id, ItemType item) {
        knight(id).currentItem = item;
        knight(id).currentItemName = "held";
    }

    int sounds(std::string_view event) {
        int count = 0;
        store_->foreach<vexil::TypeList<SoundCMP>>([&](Entity&, SoundCMP& s) { count += s.eventPath == event; });
        return count;
    }
    int soundsFollowing(std::string_view event, std::uint64_t id) {
        int count = 0;
        store_->foreach<vexil::TypeList<SoundCMP>>(
            [&](Entity&, SoundCMP& s) { count += s.eventPath == event && s.followEntity == id; });
        return count;
    }
    int emitters(ParticleType kind) {
        int count = 0;
        store_->foreach<vexil::TypeList<ParticleCMP>>([&](Entity&, ParticleCMP& p) { count += p.kind == kind; });
        return count;
    }
    template <typename Tag>
    int tagged() {
        int count = 0;
        store_->foreach<vexil::TypeList<>, vexil::TypeList<Tag>>([&](Entity&) { ++count; });
        return count;
    }

    ScriptedInput input;
    ScriptedRandom random{};
    ScriptedEffectRandom effects{ScriptedEffectRandom::Lowest};

private:
    std::unique_ptr<vexil::EntityManager> store_;
    vexil::ScopedService<IInputManager> inputSeam_{input};
    vexil::ScopedService<IRandom> randomSeam_{random};
    vexil::ScopedService<IEffectRandom> effectSeam_{effects};
};
