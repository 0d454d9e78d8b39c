#include "hud/HudTextures.hpp"

#include "Graphics/ResourceManager.hpp"

namespace {

// Icons by ItemType value; None's is the empty slot.
constexpr std::array<const char*, HudTextures::ITEM_KINDS> ITEM_ICONS{
    "./assets/imgs/object/object_none.png",         // None
    "./assets/imgs/object/object_velocidad.png",    // SpeedBoost
    "./assets/imgs/object/object_curacion.png",     // HealthRegen
    "./assets/imgs/object/object_lanza.png",        // LanceProjectile
    "./assets/imgs/object/object_escudo.png",       // Shield
    "./assets/imgs/object/object_muelle.png",       // Spring
    "./assets/imgs/object/object_scarecrow.png",    // Scarecrow
    "./assets/imgs/object/object_knockbach.png",    // KnockbackBoost
    "./assets/imgs/object/object_dash.png",         // Dash
    "./assets/imgs/object/object_control_loss.png", // ControlLoss
    "./assets/imgs/object/object_empuje.png",       // BootKick
    "./assets/imgs/object/object_swap.png",         // PositionSwap
};
static_assert(static_cast<int>(ItemType::PositionSwap) + 1 == HudTextures::ITEM_KINDS, "an icon for every item kind");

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

void HudTextures::loadTextures() {
    vexil::ResourceManager& cache = vexil::ResourceManager::instance();
    for (std::size_t item = 0; item < ITEM_ICONS.size(); ++item) itemIcons_[item] = cache.getTexture(ITEM_ICONS[item]);
    healthBarFrame_ = cache.getTexture("./assets/imgs/object/barra_vida.png");
    for (std::size_t skin = 0; skin < FACES.size(); ++skin) knightFaces_[skin] = cache.getTexture(FACES[skin]);
    loadingPicture_ = cache.getTexture(LOADING_PICTURE);
}

const vexil::texture* HudTextures::getItemTexture(ItemType item) const {
    const auto index = static_cast<std::size_t>(item);
    return itemIcons_[index < itemIcons_.size() ? index : 0]; // None's icon also for any value a remote knight may carry
}

const vexil::texture* HudTextures::getEquippedKnightHudIcon(int equippedKnightIndex) const {
    const bool known = equippedKnightIndex >= 0 && equippedKnightIndex < KNIGHT_FACES;
    return knightFaces_[static_cast<std::size_t>(known ? equippedKnightIndex : 0)];
}
