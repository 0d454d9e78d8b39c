#include "Graphics/ShaderResource.hpp"

#include <cstdio>
#include "Graphics/IGpuUploader.hpp"

namespace vexil {

ShaderResource::ShaderResource(std::string_view vertexSource, std::string_view fragmentSource,
                               std::string_view vertexPath, std::string_view fragmentPath)
    : Resource{vertexPath}, fragmentPath_{fragmentPath} {
    ProgramBuild build = IGpuUploader::instance().buildProgram(vertexSource, fragmentSource);
    programId = build.programId;
    linked_ = build.linked;
    if (!linked_) {
        // Not fatal: the game runs on without what this program draws, but the reason must be visible.
        std::fprintf(stderr, "torvane: shader program %s + %s cannot be used:\n%s", name.c_str(), fragmentPath_.c_str(),
                     build.log.c_str());
    }
}

ShaderResource::~ShaderResource() { IGpuUploader::instance().deleteProgram(programId); }

} // namespace vexil
