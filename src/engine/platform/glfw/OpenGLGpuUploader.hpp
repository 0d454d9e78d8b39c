#pragma once
#include "Graphics/IGpuUploader.hpp"

namespace vexil {

// Uploads through OpenGL. Needs the context the renderer makes current in initWindow;
// uploading without one stops the program with a message instead of crashing in the driver.
// Deleting without a context does nothing: the objects died with their context.
class OpenGLGpuUploader final : public IGpuUploader {
public:
    static OpenGLGpuUploader& instance(); // never destroyed, so resources may be released at any point of exit

    std::uint32_t uploadTexture(const std::uint8_t* rgba, int width, int height, Mipmaps mipmaps) override;
    void deleteTexture(std::uint32_t textureId) override;
    ProgramBuild buildProgram(std::string_view vertexSource, std::string_view fragmentSource) override;
    void deleteProgram(std::uint32_t programId) override;
    MeshBuffers uploadMesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) override;
    void deleteMesh(const MeshBuffers& buffers) override;

private:
    OpenGLGpuUploader() = default;
};

} // namespace vexil
