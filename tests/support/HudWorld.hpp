#pragma once
// A match store and the state a match hands its heads-up display, for the HUD tests and
// benchmark. The player's knight stands at the origin facing +x with the main camera 10 units
// behind it, looking along +x; the match is being played, offline, past its loading frames.
//
//   HudWorld world;
//   const auto opponent = world.addKnight<AITag>(20, 0, 0);
//   hud.drawHUD(world.store(), world.state);
#include <cstdint>
#include <memory>
#include <string>

#include "components/Components.hpp"
#include "components/EntityFactory.hpp"
#include "hud/MatchHudState.hpp"

class HudWorld {
public:
    // Render space, y up: behind and above the player's knight, looking along world +x.
    static constexpr vexil::Camera behindThePlayer{{-10.0f, 3.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 60.0f};

    HudWorld() : store_{std::make_unique<vexil::EntityManager>(1000)} {
        player = addKnight<PlayerTag>(0.0f, 0.0f, 0.0f, "Tu");
        state.mainCamera = behindThePlayer;
        state.alternateCamera = behindThePlayer;
        state.spectatorCamera = behindThePlayer;
    }

    vexil::EntityManager& store() { return *store_; }

    // A knight at world (x, y, z) with full health; returns its id. The player's is recorded as such.
    template <typename Tag>
    std::uint64_t addKnight(float x, float y, float z, std::string name = "Caballero") {
        KnightCMP knight;
        knight.name = std::move(name);
        auto& entity = EntityFactory<Tag>::create(*store_, TransformCMP{x, y, z}, knight);
        if constexpr (std::is_same_v<Tag, PlayerTag>) store_->getSingletonComponent<PlayerSharedCMP>().playerEntity = entity.id;
        return entity.id;
    }
    // An item barrel at world (x, y) on the ground; returns its id.
    std::uint64_t addBarrel(float x, float y) { return EntityFactory<PowerupTag>::create(*store_, TransformCMP{x, y, 0.0f}).id; }

    KnightCMP& knight(std::uint64_t id) { return component<KnightCMP>(id); }
    TransformCMP& at(std::uint64_t id) { return component<TransformCMP>(id); }
    template <typename CMP>
    CMP& component(std::uint64_t id) {
        return store_->getComponent<CMP>(*store_->getEntityById(id));
    }

    std::uint64_t player{0};
    MatchHudState state{};

private:
    std::unique_ptr<vexil::EntityManager> store_;
};
