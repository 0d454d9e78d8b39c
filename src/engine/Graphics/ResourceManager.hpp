#pragma once
// The process-wide cache of every texture, model and shader program the game uses.
//
// Resources are keyed by the exact text they were requested with: "./assets/x.png" and
// "assets/x.png" are two entries. The first request loads the file (showing one loading
// frame first), later requests return the same object. The cache owns every resource;
// callers keep plain pointers, valid until an unload operation drops that resource.
//
// Adding a resource kind: derive it from vexil::Resource with a constructor taking the
// path, list its extensions in `fileLoaders` (ResourceManager.cpp) and give it a typed
// getter (`get<Kind>`) and, if wanted, an unload (`unloadKind<Kind>`).
//
// GPU uploads go through vexil::IGpuUploader, so the cache runs headless in tests.

#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/Resource.hpp"

struct aiTexture;

namespace vexil {

class texture;
class ModelNew;
class ShaderResource;

class ResourceManager {
public:
    static ResourceManager& instance(); // the installed cache, else the process-wide one

    // The renderer's unit shapes: drawn by every scene with particles, kept across unloadModels.
    static constexpr std::array<std::string_view, 2> unitShapes{"assets/glb/sphere.glb", "assets/glb/cube.glb"};

    ResourceManager();
    ~ResourceManager(); // destroys the resources in loading order
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Preloads every file of startUpFiles(), without loading frames: it runs while another
    // picture (the splash) is on screen. Calling it again loads nothing new.
    void init();
    // What init preloads, in order: the loading image, the cursor and every file of the option
    // folder (in name order), as the game's vexil::EngineContent names them. A missing option
    // directory stops the program.
    std::vector<std::string> startUpFiles() const;
    // The cached entry named `path`, else the file loaded by its extension without a loading
    // frame (null for other extensions).
    Resource* preload(std::string_view path);

    // Shows a loading frame, then loads the file by its extension (case-sensitive: ".png",
    // ".jpg" images; ".glb", ".gltf", ".obj" models) and appends it without
    // looking for an existing entry. Other extensions give null and store nothing.
    Resource* loadResource(std::string_view path);
    // The first entry named `path`, else loadResource(path).
    Resource* getResource(std::string_view path);

    // getResource cast to the kind; null when the entry (found or just loaded) is another kind.
    template <std::derived_from<Resource> Kind>
    Kind* get(std::string_view path) {
        return dynamic_cast<Kind*>(getResource(path));
    }
    texture* getTexture(std::string_view path);
    // A picture drawn near its own size before the rest of the content is up (the splash's
    // logos): loaded, if not cached, without a loading frame and without mipmaps. Failures stop
    // the program as getTexture's do. Null when `path` is cached as another kind.
    texture* getPicture(std::string_view path);
    // True when the cache loads the file at `path` as a texture (by its extension, as loadResource does).
    static bool isImageFile(std::string_view path);
    // The texture of an image embedded in a model, keyed by its file name; no loading frame.
    texture* getTexture(const aiTexture* embedded);
    // A ".glb", ".gltf" or ".obj" model; null when the path names another kind of resource.
    ModelNew* getModel(std::string_view path);

    // The program built from exactly this (vertex, fragment) pair, built on first request
    // (no loading frame). Missing source files give an empty source and a warning.
    ShaderResource* getShader(std::string_view vertexPath, std::string_view fragmentPath);
    // Reads both sources and builds a program, appended without looking for an existing entry.
    ShaderResource* loadShader(std::string_view vertexPath, std::string_view fragmentPath);

    // Drops every resource of that kind but the loading image.
    template <std::derived_from<Resource> Kind>
    void unloadKind() {
        unloadWhere([](const Resource& resource) { return dynamic_cast<const Kind*>(&resource) != nullptr; });
    }
    void unloadTextures();
    void unloadModels(); // every model but the unit shapes
    void unloadAll(); // every resource but the shader programs and the loading image
    // Every resource, programs and loading image included: the window whose context holds them is closing.
    void releaseAll();

    // Drops every resource named like one of `names` (a fixed-size array of const char* or
    // std::string_view, or any range of text); names that are not cached are ignored.
    template <class Names>
    void unloadFilesByName(const Names& names) {
        std::vector<std::string_view> keys;
        for (const auto& key : names) keys.emplace_back(key);
        unloadNamed(keys);
    }

    std::size_t size() const { return resources.size(); } // number of cached resources
    // The first cached resource named `key` without loading anything; null if none.
    Resource* find(std::string_view key) const;

private:
    void presentLoadingFrame();
    // Loads the file by its extension and appends it, without a loading frame; null for other extensions.
    Resource* loadWithoutFrame(std::string_view path);

    texture& loadingImage(); // loads the loading image without a frame if it is not cached yet
    Resource* append(std::unique_ptr<Resource> resource);
    // Removes and destroys every entry the predicate picks, except the loading image; survivors keep their order.
    void unloadWhere(const std::function<bool(const Resource&)>& picked);
    void unloadNamed(const std::vector<std::string_view>& keys);

    std::vector<std::unique_ptr<Resource>> resources; // in loading order; never a null entry
};

} // namespace vexil
