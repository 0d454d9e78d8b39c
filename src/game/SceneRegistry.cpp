/*
 * Holds a compile-time table with one row per SceneType: how to build the scene, whether it
 * overlays another, which resource banks it uses, and, for rows it cannot build, what provides
 * that scene instead. Lookups index the table by the enumerator's value, which a static_assert
 * keeps valid.
 */
#include "SceneRegistry.hpp"

#include <array>

#include "scenes/CreditsScene.hpp"
#include "scenes/DeadScene.hpp"
#include "scenes/GameSelectScene.hpp"
#include "scenes/LevelScene.hpp"
#include "scenes/MainMenuScene.hpp"
#include "scenes/MenuScene.hpp"
#include "scenes/PauseScene.hpp"
#include "scenes/SettingsScene.hpp"
#include "scenes/ShopScene.hpp"
#include "scenes/SplashScene.hpp"
#include "scenes/TutorialScene.hpp"
#include "scenes/VictoryScene.hpp"

namespace {

template <class SceneKind>
std::unique_ptr<Scene> build() {
    return std::make_unique<SceneKind>();
}

using enum SceneType;
using enum SceneBanks;

// The three match types and EXIT have a null builder and are not made here; their last column
// names what provides them. A new SceneType needs a row at its enumerator's position and a larger
// array size.
constexpr std::array<SceneRow, 16> registry{{
    // type               builder               overlay banks  comes with
    {SPLASH,             &build<SplashScene>,   false, Menu,  {}},
    {MENU,               &build<MenuScene>,     false, Menu,  {}},
    {MAIN_MENU,          &build<MainMenuScene>, false, Menu,  {}},
    {GAME,               nullptr,               false, Match, "the offline match"},
    {GAME_ONLINE_LOCAL,  nullptr,               false, Match, "the network client"},
    {GAME_ONLINE_REMOTE, nullptr,               false, Match, "the network client"},
    {SETTINGS,           &build<SettingsScene>, true,  Menu,  {}},
    {PAUSE,              &build<PauseScene>,    true,  Match, {}},
    {CREDITS,            &build<CreditsScene>,  false, None,  {}},
    {DEAD,               &build<DeadScene>,     true,  Match, {}},
    {SHOP,               &build<ShopScene>,     false, Menu,  {}},
    {GAME_SELECT,        &build<GameSelectScene>, false, Menu, {}},
    {LEVEL,              &build<LevelScene>,    false, Match, {}},
    {TUTORIAL,           &build<TutorialScene>, false, Match, {}},
    {VICTORY,            &build<VictoryScene>,  true,  Match, {}},
    {EXIT,               nullptr,               false, None,  "nothing: asking for it ends the program"},
}};

// Row i must carry the SceneType whose value is i, so find can index without searching.
constexpr bool rowsInEnumerationOrder() {
    for (std::size_t index = 0; index < registry.size(); ++index)
        if (static_cast<std::size_t>(registry[index].type) != index)
            return false;
    return true;
}
static_assert(rowsInEnumerationOrder(), "the scene registry has one row per SceneType, in order");

} // namespace

std::span<const SceneRow> SceneRegistry::rows() { return registry; }

// A value of 16 or more, such as one cast from an integer, gives null instead of reading past the
// table.
const SceneRow* SceneRegistry::find(SceneType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < registry.size() ? &registry[index] : nullptr;
}

// An unknown type counts as not an overlay.
bool isOverlay(SceneType type) {
    const SceneRow* row = SceneRegistry::find(type);
    return row != nullptr && row->overlay;
}
