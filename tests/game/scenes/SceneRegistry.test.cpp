/*
 * Checks the scene registry's table: sixteen rows, the four overlay types flagged alike in each
 * row and by isOverlay, a builder exactly where comesWith is empty, and a scene that forgets an
 * old change request when entered again.
 */
#include "scenes/SceneRegistry.hpp"

#include <gtest/gtest.h>

#include "scenes/MenuScene.hpp"
#include "scenes/SceneManager.hpp"
#include "support/HeadlessFrontEnd.hpp"

namespace {

TEST(SceneRegistry, OneRowPerTypeWithTheOverlaysAndEveryRowWithoutAScenesSaysWhatBringsIt) {
    ASSERT_EQ(SceneRegistry::rows().size(), 16u);
    for (const SceneRow& row : SceneRegistry::rows()) {
        SCOPED_TRACE(sceneTypeName(row.type));
        const bool overlay = row.type == SceneType::SETTINGS || row.type == SceneType::PAUSE ||
                             row.type == SceneType::DEAD || row.type == SceneType::VICTORY;
        EXPECT_EQ(row.overlay, overlay);
        EXPECT_EQ(isOverlay(row.type), overlay);
        // Each row has either a builder or text naming what brings its scene in, never both and
        // never neither.
        EXPECT_EQ(row.build == nullptr, !row.comesWith.empty());
    }
    // Values with no row give null from find and are not overlays.
    EXPECT_EQ(SceneRegistry::find(static_cast<SceneType>(16)), nullptr);
    EXPECT_FALSE(isOverlay(static_cast<SceneType>(200)));
}

TEST(SceneRegistry, TheGamesSceneManagerBuildsExactlyTheRowsWithABuilder) {
    HeadlessFrontEnd services;
    SceneManager manager;
    // For every row, the manager's factory must match whether the row has a builder.
    for (const SceneRow& row : SceneRegistry::rows())
        EXPECT_EQ(manager.hasFactory(row.type), row.build != nullptr) << sceneTypeName(row.type);
}

TEST(SceneRegistry, EnteringClearsAChangeRequestLeftFromBefore) {
    HeadlessFrontEnd services;
    MenuScene title;
    title.enter();
    // One frame with space tapped makes the menu request a change.
    services.input.tap(KEY_SPACE);
    services.frame(title);
    ASSERT_TRUE(title.shouldChangeScene());
    title.onExit();
    title.enter(); // back from an overlay
    EXPECT_FALSE(title.shouldChangeScene());
    EXPECT_EQ(title.getNextScene(), SceneType::MAIN_MENU) << "the type asked for last stays readable";
}

} // namespace
