// Model costs without a GPU: importing the game's generated models (Assimp, meshes, weights,
// clips) and one animator update, which is what every animated entity costs per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/Animator.hpp"
#include "Graphics/NullGpuUploader.hpp"
#include "ServiceSeam.hpp"
#include "types/Model.hpp"

namespace {

const std::string MODEL_FOLDER = std::string{TORVANE_RUN_DIR} + "/assets/glb/";

// Lists every .glb file directly inside the folder, not in subfolders, in whatever order the
// filesystem returns them; std::filesystem throws if the folder is missing.
std::vector<std::string> generatedModels() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator{MODEL_FOLDER})
        if (entry.path().extension() == ".glb") files.push_back(entry.path().string());
    return files;
}

// The GPU uploader is swapped for a null one, so each iteration times only the import from disk,
// not any upload.
void BM_LoadKnight(benchmark::State& state) {
    vexil::NullGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> seam{gpu};
    for (auto _ : state) {
        vexil::ModelNew knight{MODEL_FOLDER + "k_heliard.glb"};
        benchmark::DoNotOptimize(knight.meshes.data());
    }
}
BENCHMARK(BM_LoadKnight)->Unit(benchmark::kMillisecond);

// The file list is built once, outside the timed loop; divide the time by the models counter to
// get the cost per model.
void BM_LoadAllGeneratedModels(benchmark::State& state) {
    vexil::NullGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> seam{gpu};
    const std::vector<std::string> files = generatedModels();
    for (auto _ : state) {
        for (const std::string& file : files) {
            vexil::ModelNew model{file};
            benchmark::DoNotOptimize(model.meshes.data());
        }
    }
    state.counters["models"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadAllGeneratedModels)->Unit(benchmark::kMillisecond);

// One frame of one animated entity: advance 1/60 s and recompute every bone matrix.
void BM_AnimatorUpdate(benchmark::State& state, const char* file, const char* clipName) {
    vexil::NullGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> seam{gpu};
    // The model is loaded once, outside the timing, so only the animator's work is measured.
    const vexil::ModelNew model{MODEL_FOLDER + file};
    vexil::Animator animator;
    animator.playAnimation(model.getAnimation(clipName));
    // If the animator has no clip after playAnimation, the run is skipped instead of timing
    // updates with nothing to play.
    if (!animator.hasClip()) {
        state.SkipWithError("clip missing");
        return;
    }
    for (auto _ : state) {
        // Each iteration advances the clip one more 60th of a second, so playback moves on across
        // iterations instead of repeating the same pose.
        animator.updateAnimation(1.0f / 60.0f);
        benchmark::DoNotOptimize(animator.finalBoneMatrices.data());
    }
    state.counters["bones"] = model.boneCounter;
}
BENCHMARK_CAPTURE(BM_AnimatorUpdate, knight_walk, "k_heliard.glb", "Walk");
BENCHMARK_CAPTURE(BM_AnimatorUpdate, mount_walk, "m_pollo.glb", "Walk");
BENCHMARK_CAPTURE(BM_AnimatorUpdate, secret_knight_showcase, "k_secret.glb", "Siuuu34");

} // namespace
