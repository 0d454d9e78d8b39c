// The game's own models, loaded the way the match loads them and played through every clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Graphics/Animator.hpp"
#include "ServiceSeam.hpp"
#include "support/RecordingGpuUploader.hpp"
#include "types/Model.hpp"
#include "TestPaths.hpp"

namespace {

using Clips = std::vector<std::string>;

const Clips RIDER{"Idle", "Walk", "JumpAndFall", "Charge", "Charging", "Dolor34", "Defeat"};
const Clips SHOWCASE{"Aplausos34", "Bailongo34", "Lanza34", "Mofa34", "Salsa34", "Saludos34", "Siuuu34"};
const Clips MOUNT{"Idle", "Walk", "JumpAndFall", "Charge", "Charging"};

Clips joined(Clips first, const Clips& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The clips the game asks each animated model for, by file stem; every other model has none.
Clips requiredClips(const std::string& stem) {
    // The exact "k_secret" check must come before the "k_" prefix check, or that model would be
    // asked only for the rider clips and its showcase clips would go untested.
    if (stem == "k_secret") return joined(RIDER, SHOWCASE);
    if (stem.starts_with("k_")) return RIDER;
    if (stem.starts_with("nl_")) return joined({"Dolor34"}, SHOWCASE);
    if (stem == "m_pollo") return MOUNT;
    return {};
}

// Collects every .glb under the run directory's assets/glb, or nothing if that folder is absent.
// Sorting gives the parameterized suite a stable order of instances and names on every run.
std::vector<std::filesystem::path> generatedModels() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = std::filesystem::path{TORVANE_RUN_DIR} / "assets/glb";
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator{folder})
            if (entry.path().extension() == ".glb") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class GameModel : public ::testing::TestWithParam<std::filesystem::path> {
protected:
    RecordingGpuUploader gpu;
    // gpuSeam is declared after gpu, so it is built from an already constructed recorder and
    // destroyed before it.
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
};

TEST_P(GameModel, LoadsWithItsClipsAndPlaysEachThroughAFullLoop) {
    const std::string stem = GetParam().stem().string();
    // Loads by the relative path rather than by GetParam(), so this finds the same file only when
    // the working directory is the run directory.
    const vexil::ModelNew model{"./assets/glb/" + stem + ".glb"};
    ASSERT_FALSE(model.meshes.empty());
    // The recording uploader holds one live mesh per loaded mesh, so each mesh was uploaded
    // exactly once.
    EXPECT_EQ(gpu.liveMeshes.size(), model.meshes.size());
    EXPECT_LT(model.boneCounter, vexil::MAX_BONES);

    const Clips required = requiredClips(stem);
    if (required.empty()) {
        EXPECT_TRUE(model.animations.empty()) << "static models carry no clip";
        EXPECT_TRUE(model.boneInfoMap.empty()) << "static models carry no skin";
        return;
    }
    ASSERT_FALSE(model.animations.empty());
    EXPECT_EQ(model.animations.front()->name, required.front()) << "the first clip is the fallback for a missing name";
    for (const std::string& clipName : required) {
        SCOPED_TRACE(clipName);
        vexil::Animation* clip = model.getAnimation(clipName);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->duration, 0.0);
        EXPECT_GT(clip->ticksPerSecond, 0.0);

        // 90 steps over one and a half loops: the time wraps and every pose stays finite.
        vexil::Animator animator;
        animator.playAnimation(clip);
        // A clip of 2 seconds gives 2 × 1.5 / 90 ≈ 0.033 s per step: after 60 steps one loop has
        // passed, and the last 30 run into the second loop. Staying below duration then proves the
        // time wraps instead of clamping or growing.
        const float step = static_cast<float>(clip->getSeconds() * 1.5 / 90.0);
        for (int frame = 0; frame < 90; ++frame) {
            animator.updateAnimation(step);
            ASSERT_GE(animator.currentTime, 0.0f);
            ASSERT_LT(animator.currentTime, clip->duration);
        }
        // Only the pose after the last step is checked, but every bone matrix and all 16 of its
        // entries must be finite.
        for (const glm::mat4& matrix : animator.finalBoneMatrices)
            for (int i = 0; i < 16; ++i)
                ASSERT_TRUE(std::isfinite(matrix[i / 4][i % 4]));
    }
}

// Each instance is named by the file stem, so stems must also be valid test names.
INSTANTIATE_TEST_SUITE_P(EveryGeneratedModel, GameModel, ::testing::ValuesIn(generatedModels()),
                         [](const auto& paramInfo) { return paramInfo.param.stem().string(); });
// Without this, an absent assets/glb folder, which gives zero instances, would be reported as an
// error.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GameModel);

// The parameterized suite silently runs nothing when files are absent, so this test is what
// catches a model that was never generated.
TEST(GameModels, EveryModelOfTheGameIsGenerated) {
    const auto files = generatedModels();
    for (const char* stem : {"k_heliard", "nl_heliard", "m_pollo", "sphere", "cube", "barrel", "lanza", "scarecrow", "skybox"})
        EXPECT_NE(std::find(files.begin(), files.end(),
                            std::filesystem::path{TORVANE_RUN_DIR} / "assets/glb" / (std::string{stem} + ".glb")),
                  files.end())
            << stem;
}

} // namespace
