#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "Graphics/Resource.hpp"

namespace vexil {

// A linked GPU program, cached under its (vertex, fragment) source paths.
class ShaderResource final : public Resource {
public:
    // Compiles and links the two sources through IGpuUploader. A program that fails to
    // build is kept (it draws nothing) and its compiler messages go to the error stream.
    ShaderResource(std::string_view vertexSource, std::string_view fragmentSource, std::string_view vertexPath,
                   std::string_view fragmentPath);
    ~ShaderResource() override; // deletes the GPU program

    // Programs are built from sources the cache reads; there is no file of their own to load.
    void loadFile(std::string_view) override {}

    const std::string& vertexPath() const { return name; }
    const std::string& fragmentPath() const { return fragmentPath_; }
    bool linked() const { return linked_; } // false when a stage did not compile or the link failed

    std::uint32_t programId{0}; // the GL program name; set even when building failed

private:
    std::string fragmentPath_;
    bool linked_{false};
};

} // namespace vexil
