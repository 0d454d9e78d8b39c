#pragma once
#include <string>
#include <string_view>

namespace vexil {

// Base of every asset the resource cache owns (textures, models, shader programs).
class Resource {
public:
    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Reads the resource's content from a file (the path as requested).
    virtual void loadFile(std::string_view path) = 0;

    // The cache key: the path exactly as first requested (no normalisation: "./x" and "x"
    // are two entries), an embedded texture's file name, or a program's vertex-shader path.
    const std::string name;

protected:
    explicit Resource(std::string_view key) : name{key} {}
};

} // namespace vexil
