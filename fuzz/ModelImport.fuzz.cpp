// libFuzzer target for the model importer: any bytes as a ".glb" file (the seeds are the models
// the content generator writes). A file the importer refuses, or a scene ModelNew::sceneProblem
// refuses, ends in a clear content error in the game and is simply skipped here; every other
// scene must become a model whose clips play, with the address and undefined-behaviour
// sanitizers watching. Images named by file are left out: they come from the game's own folder,
// not from the bytes under test.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <glm/glm.hpp>

#include "EngineContent.hpp"
#include "Graphics/Animator.hpp"
#include "Graphics/IGpuUploader.hpp"
#include "Graphics/IRenderer.hpp"
#include "Graphics/NullGpuUploader.hpp"
#include "Graphics/NullRenderer.hpp"
#include "ServiceSeam.hpp"
#include "types/Model.hpp"

// This program has no window: in place of the OpenGL backend, the seams fall back to services
// that draw and upload nothing.
template <>
vexil::IGpuUploader& vexil::ServiceSeam<vexil::IGpuUploader>::fallback() {
    static NullGpuUploader uploader;
    return uploader;
}
vexil::IGpuUploader& vexil::IGpuUploader::instance() { return ServiceSeam<IGpuUploader>::get(); }
template <>
IRenderer& vexil::ServiceSeam<IRenderer>::fallback() {
    static NullRenderer renderer;
    return renderer;
}

// Assimp itself leaks on some malformed files; our own code is never suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace {

std::string modelPath;

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "model importer broken: %s\n", what.c_str());
    std::abort();
}

bool namesImageFiles(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMaterials; ++m)
        for (const aiTextureType kind : {aiTextureType_DIFFUSE, aiTextureType_SPECULAR})
            for (unsigned i = 0; i < scene.mMaterials[m]->GetTextureCount(kind); ++i) {
                aiString reference;
                if (scene.mMaterials[m]->GetTexture(kind, i, &reference) == AI_SUCCESS &&
                    std::string_view{reference.C_Str()}.find('*') == std::string_view::npos)
                    return true;
            }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/torvane-model-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) broken("no temporary folder");
    modelPath = std::string{folder} + "/model.glb";
    vexil::EngineContent content;
    content.modelTextureFolder = std::string{folder} + "/";
    vexil::EngineContent::install(content);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(modelPath.c_str(), "wb");
    if (file == nullptr) broken("cannot write the input file");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Assimp::Importer importer;
    const aiScene* scene = vexil::ModelNew::import(importer, modelPath);
    if (scene == nullptr) {
        if (std::string{importer.GetErrorString()}.empty()) broken("a refused file without a reason");
        return 0;
    }
    if (!vexil::ModelNew::sceneProblem(*scene).empty() || namesImageFiles(*scene)) return 0;

    const vexil::ModelNew model{"fuzzed.glb", *scene};
    for (const auto& clip : model.animations) {
        vexil::Animator animator{clip.get()};
        for (int frame = 0; frame < 3; ++frame) animator.updateAnimation(0.25f);
    }
    return 0;
}
