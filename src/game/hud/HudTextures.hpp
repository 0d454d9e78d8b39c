#pragma once
// The images of the heads-up display: the loading picture, the item icons, the health-bar frame
// and the player's portrait by knight skin. Every pointer is owned by the resource cache and
// stays valid until the cache unloads textures; loadTextures runs when the match loads, so the
// draw never loads a file (a first load presents a loading frame in the middle of a frame).

#include <array>

#include "components/ItemType.hpp"

namespace vexil {
class texture;
}

class HudTextures {
public:
    static constexpr int KNIGHT_FACES = 8;

    // Asks the resource cache for every image, in a fixed order: the 13 item and bar images,
    // the portraits, then the loading picture. Images already cached are shared.
    void loadTextures();

    // The icon of an item kind; the empty-slot icon for None and any unknown value. Null before loadTextures.
    const vexil::texture* getItemTexture(ItemType item) const;
    // The portrait of a knight skin; skin 0's portrait outside 0 to 7. Null before loadTextures.
    const vexil::texture* getEquippedKnightHudIcon(int equippedKnightIndex) const;

    const vexil::texture* healthBarFrame() const { return healthBarFrame_; }
    const vexil::texture* loadingPicture() const { return loadingPicture_; } // the spinner of the loading screen

private:
    const vexil::texture* noneIcon_{nullptr};
    const vexil::texture* shieldIcon_{nullptr};
    const vexil::texture* lanceIcon_{nullptr};
    const vexil::texture* healingIcon_{nullptr};
    const vexil::texture* speedIcon_{nullptr};
    const vexil::texture* springIcon_{nullptr};
    const vexil::texture* dashIcon_{nullptr};
    const vexil::texture* controlLossIcon_{nullptr};
    const vexil::texture* pushIcon_{nullptr};
    const vexil::texture* swapIcon_{nullptr};
    const vexil::texture* knockbackIcon_{nullptr};
    const vexil::texture* healthBarFrame_{nullptr};
    const vexil::texture* scarecrowIcon_{nullptr};
    std::array<const vexil::texture*, KNIGHT_FACES> knightFaces_{};
    const vexil::texture* loadingPicture_{nullptr};
};
