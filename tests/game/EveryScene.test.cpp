// Every scene the registry can build, built with the headless fakes, entered, run for a few
// hundred frames of scripted keys and pointer, exited and destroyed, with a silent error stream.
// A new screen is covered by its registry row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/SceneRegistry.hpp"
#include "support/HeadlessFrontEnd.hpp"

namespace {

std::vector<SceneType> buildableTypes() {
    std::vector<SceneType> types;
    for (const SceneRow& row : SceneRegistry::rows())
        if (row.build != nullptr)
            types.push_back(row.type);
    return types;
}

// Frame `index` of the script: keys tapped in turn, the pointer sweeping the screen, a confirm
// now and then held over several frames.
void scriptFrame(ScriptedInput& input, int index) {
    static constexpr InputKey taps[] = {KEY_DOWN, KEY_UP, KEY_S, KEY_W, KEY_LEFT, KEY_RIGHT, KEY_A, KEY_D};
    if (index % 7 == 0)
        input.tap(taps[(index / 7) % std::size(taps)]);
    input.setMousePosition(static_cast<float>((index * 37) % 1280), static_cast<float>((index * 23) % 720));
    if (index % 50 == 10)
        input.press(MOUSE_LEFT);
    if (index % 50 == 14)
        input.release(MOUSE_LEFT);
    if (index % 90 == 45)
        input.type(U'ñ');
}

class EveryScene : public ::testing::TestWithParam<SceneType> {};

TEST_P(EveryScene, RunsHeadlessFromEntryToDestructionWithASilentErrorStream) {
    HeadlessFrontEnd services;
    const SceneRow* row = SceneRegistry::find(GetParam());
    ASSERT_NE(row, nullptr);

    testing::internal::CaptureStderr();
    {
        std::unique_ptr<Scene> scene = row->build();
        ASSERT_NE(scene, nullptr);
        // Every match, offline or online, reports itself as GAME once it runs.
        EXPECT_EQ(scene->getSceneType(), isMatch(GetParam()) ? SceneType::GAME : GetParam());
        scene->enter();
        EXPECT_FALSE(scene->shouldChangeScene()) << "no change is asked for before the first frame";
        for (int index = 0; index < 300; ++index) {
            scriptFrame(services.input, index);
            services.frame(*scene);
        }
        scene->onExit();
        scene->teardown();
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryScene, ::testing::ValuesIn(buildableTypes()),
                         [](const testing::TestParamInfo<SceneType>& row) { return std::string{sceneTypeName(row.param)}; });

} // namespace
