/*
 * Fills the HUD's image pointers from the resource cache and maps item kinds and skin numbers to
 * them. loadTextures must run before the getters mean anything, since every pointer starts null.
 * The getters only read those pointers, falling back to the empty-slot icon or to skin 0's
 * portrait for values they do not know.
 */
#include "hud/HudTextures.hpp"

#include "Graphics/ResourceManager.hpp"

namespace {

// The same path serves skin 0 and skins 4 to 7 in FACES below.
constexpr const char* DEFAULT_FACE = "./assets/imgs/faces/face_default_knight.png";
// Portraits by knight skin; skins without a portrait of their own show the default knight.
constexpr std::array<const char*, HudTextures::KNIGHT_FACES> FACES{
    DEFAULT_FACE,
    "./assets/imgs/faces/face_veruzoz.png",
    "./assets/imgs/faces/face_ballistic.png",
    "./assets/imgs/faces/face_cardboard.png",
    DEFAULT_FACE,
    DEFAULT_FACE,
    DEFAULT_FACE,
    DEFAULT_FACE};
// Frame 14 of the title's logo. The title screen releases its frames when it is left, so the
// match asks for it again when it loads.
constexpr const char* LOADING_PICTURE = "./assets/imgs/Gif_justas_a_la_vez2_014.png";

} // namespace

// Each call asks the cache again and overwrites every pointer, so a later call replaces all
// pointers taken by an earlier one.
void HudTextures::loadTextures() {
    vexil::ResourceManager& cache = vexil::ResourceManager::instance();
    noneIcon_ = cache.getTexture("./assets/imgs/object/object_none.png");
    shieldIcon_ = cache.getTexture("./assets/imgs/object/object_escudo.png");
    lanceIcon_ = cache.getTexture("./assets/imgs/object/object_lanza.png");
    healingIcon_ = cache.getTexture("./assets/imgs/object/object_curacion.png");
    speedIcon_ = cache.getTexture("./assets/imgs/object/object_velocidad.png");
    springIcon_ = cache.getTexture("./assets/imgs/object/object_muelle.png");
    dashIcon_ = cache.getTexture("./assets/imgs/object/object_dash.png");
    controlLossIcon_ = cache.getTexture("./assets/imgs/object/object_control_loss.png");
    pushIcon_ = cache.getTexture("./assets/imgs/object/object_empuje.png");
    swapIcon_ = cache.getTexture("./assets/imgs/object/object_swap.png");
    knockbackIcon_ = cache.getTexture("./assets/imgs/object/object_knockbach.png");
    healthBarFrame_ = cache.getTexture("./assets/imgs/object/barra_vida.png");
    scarecrowIcon_ = cache.getTexture("./assets/imgs/object/object_scarecrow.png");
    // FACES has exactly KNIGHT_FACES entries, so every slot of knightFaces_ is filled.
    for (std::size_t skin = 0; skin < FACES.size(); ++skin) knightFaces_[skin] = cache.getTexture(FACES[skin]);
    loadingPicture_ = cache.getTexture(LOADING_PICTURE);
}

const vexil::texture* HudTextures::getItemTexture(ItemType item) const {
    switch (item) {
    case ItemType::SpeedBoost: return speedIcon_;
    case ItemType::HealthRegen: return healingIcon_;
    case ItemType::LanceProjectile: return lanceIcon_;
    case ItemType::Shield: return shieldIcon_;
    case ItemType::Spring: return springIcon_;
    case ItemType::Scarecrow: return scarecrowIcon_;
    case ItemType::KnockbackBoost: return knockbackIcon_;
    case ItemType::Dash: return dashIcon_;
    case ItemType::ControlLoss: return controlLossIcon_;
    case ItemType::BootKick: return pushIcon_;
    case ItemType::PositionSwap: return swapIcon_;
    case ItemType::None: break;
    }
    // With no default label, any value that no case names falls out of the switch to this line.
    return noneIcon_; // None, and any value a remote knight may carry
}

const vexil::texture* HudTextures::getEquippedKnightHudIcon(int equippedKnightIndex) const {
    // Example: index 8 or -1 is unknown and reads slot 0. The range is checked before the cast, so
    // a negative index never becomes a huge size_t.
    const bool known = equippedKnightIndex >= 0 && equippedKnightIndex < KNIGHT_FACES;
    return knightFaces_[static_cast<std::size_t>(known ? equippedKnightIndex : 0)];
}
