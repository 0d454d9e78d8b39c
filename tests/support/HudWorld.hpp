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
#include <vector>

#include "components/Components.hpp"
#include "components/EntityFactory.hpp"
#include "Graphics/ResourceManager.hpp"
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

    // A busy moment of a match: five opponents ahead of the player with portraits (loaded through
    // the installed resource cache) and mixed health, ten barrels around, ten damage numbers in
    // the air, the player charging with a push item locked on the nearest opponent.
    void makeBusy() {
        constexpr const char* faces[] = {"./assets/imgs/faces/face_default_knight.png", "./assets/imgs/faces/face_veruzoz.png",
                                         "./assets/imgs/faces/face_ballistic.png"};
        constexpr const char* names[] = {"Ruy", "Elvira", "Constanza", "Íñigo", "Fernando"};
        std::uint64_t nearest = 0;
        for (int i = 0; i < 5; ++i) {
            const float x = 12.0f + 9.0f * static_cast<float>(i), y = -16.0f + 8.0f * static_cast<float>(i);
            const auto id = addKnight<AITag>(x, y, 0.0f, names[i]);
            if (i == 0) nearest = id;
            knight(id).health = static_cast<std::uint8_t>(100 - 19 * i);
            knight(id).currentItem = i % 2 == 0 ? ItemType::None : ItemType::Dash;
            component<AISkinCMP>(id).icon = vexil::ResourceManager::instance().getTexture(faces[i % 3]);
        }
        for (int i = 0; i < 10; ++i) addBarrel(-40.0f + 9.0f * static_cast<float>(i), 25.0f - 6.0f * static_cast<float>(i));
        damageNumbers.clear();
        for (int i = 0; i < 10; ++i) {
            const float x = 8.0f + 3.0f * static_cast<float>(i);
            damageNumbers.push_back({x, 2.5f + 0.2f * static_cast<float>(i), -8.0f + 2.0f * static_cast<float>(i), 8 + 5 * i,
                                     0.2f + 0.1f * static_cast<float>(i), 1.2f});
        }
        state.damageNumbers = damageNumbers;
        KnightCMP& me = knight(player);
        me.health = 62;
        me.lanceStamina = 55.0f;
        me.charging = true;
        me.currentItem = ItemType::BootKick;
        me.currentItemName = "Boot Kick";
        TargetingCMP& targeting = component<TargetingCMP>(player);
        targeting.target = nearest;
        targeting.hasTarget = true;
    }

    KnightCMP& knight(std::uint64_t id) { return component<KnightCMP>(id); }
    TransformCMP& at(std::uint64_t id) { return component<TransformCMP>(id); }
    template <typename CMP>
    CMP& component(std::uint64_t id) {
        return store_->getComponent<CMP>(*store_->getEntityById(id));
    }

    std::uint64_t player{0};
    MatchHudState state{};
    std::vector<DamageNumber> damageNumbers; // what state.damageNumbers views after makeBusy

private:
    std::unique_ptr<vexil::EntityManager> store_;
};
