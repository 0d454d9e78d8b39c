#pragma once
// The one door from the resource cache to the GPU.
//
// Decoding images and reading shader sources needs no GPU; creating OpenGL textures and
// programs does. Resources hand their prepared data to this interface, so the cache runs
// headless in tests (install a fake with vexil::ScopedService<vexil::IGpuUploader>) and
// the game uploads through OpenGLGpuUploader, which needs a current OpenGL context.

#include <cstdint>
#include <string>
#include <string_view>

namespace vexil {

// What building a shader program gave.
struct ProgramBuild {
    std::uint32_t programId{0}; // the GL program name; set even when compiling or linking failed
    bool linked{false};         // both stages compiled and the program linked
    std::string log;            // the compiler's and linker's messages, empty when all went well
};

class IGpuUploader {
public:
    static IGpuUploader& instance(); // the installed uploader, else the OpenGL one

    virtual ~IGpuUploader() = default;

    // A 2D texture with mipmaps from width × height RGBA pixels, top row first, rows packed;
    // repeat wrapping, trilinear minification. Returns the new texture name (never 0).
    virtual std::uint32_t uploadTexture(const std::uint8_t* rgba, int width, int height) = 0;
    // Deletes a texture made by uploadTexture; 0 is ignored.
    virtual void deleteTexture(std::uint32_t textureId) = 0;

    // Compiles both stages and links them into a program (the shader objects are deleted).
    virtual ProgramBuild buildProgram(std::string_view vertexSource, std::string_view fragmentSource) = 0;
    // Deletes a program made by buildProgram; 0 is ignored.
    virtual void deleteProgram(std::uint32_t programId) = 0;
};

} // namespace vexil
