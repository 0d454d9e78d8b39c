#pragma once
#include <cstdint>

#include "Graphics/IGpuUploader.hpp"

namespace vexil {

// Uploads nothing and hands out fresh names, so that the resource cache loads models and images
// without an OpenGL context (the headless match runner).
class NullGpuUploader final : public IGpuUploader {
public:
    std::uint32_t uploadTexture(const std::uint8_t*, int, int, Mipmaps) override { return ++lastName_; }
    void deleteTexture(std::uint32_t) override {}
    ProgramBuild buildProgram(std::string_view, std::string_view) override { return {++lastName_, true, {}}; }
    void deleteProgram(std::uint32_t) override {}
    MeshBuffers uploadMesh(std::span<const Vertex>, std::span<const std::uint32_t>) override {
        const std::uint32_t first = lastName_ + 1;
        lastName_ += 3;
        return {first, first + 1, first + 2};
    }
    void deleteMesh(const MeshBuffers&) override {}

private:
    std::uint32_t lastName_{0};
};

} // namespace vexil
