#pragma once
// The one door from the resource cache to the GPU.
//
// Decoding images and reading shader sources needs no GPU; creating OpenGL textures and
// programs does. Resources hand their prepared data to this interface, so the cache runs
// headless in tests (install a fake with vexil::ScopedService<vexil::IGpuUploader>) and
// the game uploads through OpenGLGpuUploader, which needs a current OpenGL context.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Graphics/Vertex.hpp"

namespace vexil {

// Whether a texture gets its smaller levels: an image drawn well below its own size needs them
// to stay smooth; one drawn near its size does not, and skips the cost of making them.
enum class Mipmaps : bool { no, yes };

// What building a shader program gave.
struct ProgramBuild {
    std::uint32_t programId{0}; // the GL program name; set even when compiling or linking failed
    bool linked{false};         // both stages compiled and the program linked
    std::string log;            // the compiler's and linker's messages, empty when all went well
};

// The GPU objects of one mesh; all 0 when nothing was uploaded.
struct MeshBuffers {
    std::uint32_t vertexArray{0};
    std::uint32_t vertexBuffer{0};
    std::uint32_t indexBuffer{0};
};

class IGpuUploader {
public:
    static IGpuUploader& instance(); // the installed uploader, else the OpenGL one

    virtual ~IGpuUploader() = default;

    // A 2D texture from width × height RGBA pixels, top row first, rows packed; repeat wrapping;
    // with mipmaps, trilinear minification, without them bilinear. Returns the new texture name (never 0).
    virtual std::uint32_t uploadTexture(const std::uint8_t* rgba, int width, int height, Mipmaps mipmaps) = 0;
    // Deletes a texture made by uploadTexture; 0 is ignored.
    virtual void deleteTexture(std::uint32_t textureId) = 0;

    // Compiles both stages and links them into a program (the shader objects are deleted).
    virtual ProgramBuild buildProgram(std::string_view vertexSource, std::string_view fragmentSource) = 0;
    // Deletes a program made by buildProgram; 0 is ignored.
    virtual void deleteProgram(std::uint32_t programId) = 0;

    // A vertex array over one static buffer of Vertex records (attributes 0 position, 1 normal,
    // 2 texCoords, 3 bone ids as integers, 4 weights; stride 64) and one static index buffer.
    virtual MeshBuffers uploadMesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) = 0;
    // Deletes what uploadMesh made; zero names are ignored.
    virtual void deleteMesh(const MeshBuffers& buffers) = 0;
};

} // namespace vexil
