#pragma once
// The game's own files and texts that the engine shows or reads. The game hands them over once
// at start-up, before the window opens, so the engine names no file of any game.
#include <array>
#include <string>

namespace vexil {

struct EngineContent {
    std::string fontPath;           // the text font, read when the window opens
    std::string cursorImage;        // the pointer's image
    std::string loadingImage;       // picture of the loading frame; never dropped from the cache
    std::string loadingText;        // drawn over the loading picture
    std::string optionImageFolder;  // every file in it is preloaded by ResourceManager::init
    std::string modelTextureFolder; // where the material textures that models name by file lie
    std::array<std::string, 3> musicEvents; // event paths of MUSIC_MENU, MUSIC_BATTLE, MUSIC_SHOP

    // What the game handed over; using the engine before that is a broken start-up order.
    static const EngineContent& current();
    static void install(EngineContent content);
};

} // namespace vexil
