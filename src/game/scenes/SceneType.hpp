#pragma once
#include <cstdint>
#include <string_view>

// The one-byte identifier of every kind of scene; the key of the scene registry (SceneRegistry.hpp).
enum class SceneType : std::uint8_t {
    SPLASH = 0,
    MENU = 1, // the title screen
    MAIN_MENU = 2,
    GAME = 3,               // offline match; every match reports this type once it runs
    GAME_ONLINE_LOCAL = 4,  // online match against the server on this machine
    GAME_ONLINE_REMOTE = 5, // online match against the default remote server
    SETTINGS = 6,
    PAUSE = 7,
    CREDITS = 8,
    DEAD = 9,
    SHOP = 10,
    GAME_SELECT = 11,
    LEVEL = 12,
    TUTORIAL = 13,
    VICTORY = 14,
    EXIT = 15, // no scene: asking for it ends the program
};

// The three types that build a match, offline or online.
constexpr bool isMatch(SceneType type) {
    return type == SceneType::GAME || type == SceneType::GAME_ONLINE_LOCAL || type == SceneType::GAME_ONLINE_REMOTE;
}

// For log lines: "MAIN_MENU", or "unknown" for a value outside the enumeration.
constexpr std::string_view sceneTypeName(SceneType type) {
    constexpr std::string_view names[] = {"SPLASH", "MENU",  "MAIN_MENU", "GAME",     "GAME_ONLINE_LOCAL",
                                          "GAME_ONLINE_REMOTE", "SETTINGS", "PAUSE", "CREDITS", "DEAD",
                                          "SHOP",   "GAME_SELECT", "LEVEL", "TUTORIAL", "VICTORY", "EXIT"};
    const auto index = static_cast<std::uint8_t>(type);
    return index < std::size(names) ? names[index] : std::string_view{"unknown"};
}

static_assert(sizeof(SceneType) == 1, "SceneType is one byte");
