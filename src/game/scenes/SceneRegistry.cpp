/*
 * Holds one row per scene type in a constexpr array: its builder, whether it is an overlay, its
 * sound banks and a note. Builders are template instances. `build` default-constructs a scene, and
 * `buildMatch` makes a GameScene with its online flag and host baked in as template arguments. A
 * compile-time check that row i has type i lets `find` index the array directly, and `isOverlay`
 * reads the overlay column through it.
 */
#include "scenes/SceneRegistry.hpp"

#include <array>

#include "scenes/CreditsScene.hpp"
#include "scenes/DeadScene.hpp"
#include "scenes/GameScene.hpp"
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

// The network client is connected by the game select before an online match; the host names
// only which server that was.
template <bool Online, const char* Host>
std::unique_ptr<Scene> buildMatch() {
    return std::make_unique<GameScene>(Online, Host);
}
// A string literal cannot be a template argument, so each host is a named array, and each pairing
// gets its own function pointer.
constexpr char NO_HOST[] = "";
constexpr char LOCAL_HOST[] = "127.0.0.1";
constexpr char REMOTE_HOST[] = "remote";

using enum SceneType;
using enum SceneBanks;

// Sized 16 to match the enumeration; a row without a builder makes `hasFactory` false, so a change
// to that type is refused.
constexpr std::array<SceneRow, 16> registry{{
    // type               builder               overlay banks  comes with
    {SPLASH,             &build<SplashScene>,   false, Menu,  {}},
    {MENU,               &build<MenuScene>,     false, Menu,  {}},
    {MAIN_MENU,          &build<MainMenuScene>, false, Menu,  {}},
    {GAME,               &buildMatch<false, NO_HOST>,     false, Match, {}},
    {GAME_ONLINE_LOCAL,  &buildMatch<true, LOCAL_HOST>,   false, Match, {}},
    {GAME_ONLINE_REMOTE, &buildMatch<true, REMOTE_HOST>,  false, Match, {}},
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

// This makes row i's type equal i, so a missing, duplicated or reordered row fails compilation.
constexpr bool rowsInEnumerationOrder() {
    for (std::size_t index = 0; index < registry.size(); ++index)
        if (static_cast<std::size_t>(registry[index].type) != index)
            return false;
    return true;
}
static_assert(rowsInEnumerationOrder(), "the scene registry has one row per SceneType, in order");

} // namespace

std::span<const SceneRow> SceneRegistry::rows() { return registry; }

const SceneRow* SceneRegistry::find(SceneType type) {
    const auto index = static_cast<std::size_t>(type);
    // SceneType is one byte, so a value from 16 to 255 falls outside the table and gets null.
    return index < registry.size() ? &registry[index] : nullptr;
}

bool isOverlay(SceneType type) {
    const SceneRow* row = SceneRegistry::find(type);
    // An unknown type counts as no overlay, and the changer then treats it as a replacement.
    return row != nullptr && row->overlay;
}
