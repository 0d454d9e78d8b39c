/*
 * Builds the engine's content record from the GameContent constants, copying each view into an
 * owned string, and adds the three music events named in AudioConfig.
 */
#include "content/GameContent.hpp"

#include "systems/AudioConfig.hpp"

vexil::EngineContent GameContent::forEngine() {
    return vexil::EngineContent{
        .fontPath = std::string{fontPath},
        .cursorImage = std::string{cursorImg},
        .loadingImage = std::string{loadingImg},
        .loadingText = std::string{loadingText},
        .optionImageFolder = std::string{optionImgDir},
        .modelTextureFolder = std::string{modelTextureDir},
        .musicEvents = {AudioConfig::Events::MUSICA_MENU, AudioConfig::Events::MUSICA_BATALLA,
                        AudioConfig::Events::MUSICA_TIENDA},
    };
}
