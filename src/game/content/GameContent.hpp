#pragma once
#include <string_view>

#include "EngineContent.hpp"

// The game's files and texts that the engine needs, handed to it at start-up (Game::init).
namespace GameContent {

inline constexpr std::string_view fontPath = "assets/fonts/Acme9Regular.ttf";
inline constexpr std::string_view cursorImg = "./assets/imgs/cursor.png";
inline constexpr std::string_view loadingImg = "./assets/imgs/option/loading.png";
inline constexpr std::string_view loadingText = "CARGANDO...";
inline constexpr std::string_view optionImgDir = "./assets/imgs/option/";
inline constexpr std::string_view modelTextureDir = "assets/imgs/textures/";

// All of the above, with the music events, as the engine takes them.
vexil::EngineContent forEngine();

} // namespace GameContent
