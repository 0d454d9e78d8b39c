// Model costs without a GPU: importing the game's generated models (Assimp, meshes, weights,
// clips) and one animator update, which is what every animated entity costs per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/Animator.hpp"
#include "Graphics/IGpuUploader.hpp"
#include "ServiceSeam.hpp"
#include "types/Model.hpp"

namespace {

// Hands out names and uploads nothing, so only the import is measured.
class NullGpuUploader final : public vexil::IGpuUploader {
public:
    std::uint32_t uploadTexture(const std::uint8_t*, int, int) override { return ++next; }
    void deleteTexture(std::uint32_t) override {}
    vexil::ProgramBuild buildProgram(std::string_view, std::string_view) override { return {++next, true, {}}; }
    void deleteProgram(std::uint32_t) override {}
    vexil::MeshBuffers uploadMesh(std::span<const vexil::Vertex>, std::span<const std::uint32_t>) override {
        next += 3;
        return {next - 2, next - 1, next};
    }
    void deleteMesh(const vexil::MeshBuffers&) override {}

private:
    std::uint32_t next = 0;
};

const std::string MODEL_FOLDER = std::string{TORVANE_RUN_DIR} + "/assets/glb/";

std::vector<std::string> generatedModels() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator{MODEL_FOLDER})
        if (entry.path().extension() == ".glb") files.push_back(entry.path().string());
    return files;
}

void BM_LoadKnight(benchmark::State& state) {
    NullGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> seam{gpu};
    for (auto _ : state) {
        vexil::ModelNew knight{MODEL_FOLDER + "k_heliard.glb"};
        benchmark::DoNotOptimize(knight.meshes.data());
    }
}
BENCHMARK(BM_LoadKnight)->Unit(benchmark::kMillisecond);

void BM_LoadAllGeneratedModels(benchmark::State& state) {
    NullGpuUploader gpu;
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
    NullGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> seam{gpu};
    const vexil::ModelNew model{MODEL_FOLDER + file};
    vexil::Animator animator;
    animator.playAnimation(model.getAnimation(clipName));
    if (!animator.hasClip()) {
        state.SkipWithError("clip missing");
        return;
    }
    for (auto _ : state) {
        animator.updateAnimation(1.0f / 60.0f);
        benchmark::DoNotOptimize(animator.finalBoneMatrices.data());
    }
    state.counters["bones"] = model.boneCounter;
}
BENCHMARK_CAPTURE(BM_AnimatorUpdate, knight_walk, "k_heliard.glb", "Walk");
BENCHMARK_CAPTURE(BM_AnimatorUpdate, mount_walk, "m_pollo.glb", "Walk");
BENCHMARK_CAPTURE(BM_AnimatorUpdate, secret_knight_showcase, "k_secret.glb", "Siuuu34");

} // namespace
