/*
 * Keeps every loaded asset in one vector, in loading order, and finds entries by exact name with a
 * linear scan. Files become textures or models by their extension. getResource draws a loading
 * frame before each uncached load, while preload and init load silently. Shader programs are found
 * by their vertex and fragment paths together. Unloading partitions the vector by a predicate and
 * always keeps the loading image, which the loading frame needs.
 */
#include "Graphics/ResourceManager.hpp"

#include <assimp/texture.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Check.hpp"
#include "EngineContent.hpp"
#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "Graphics/ShaderResource.hpp"
#include "ServiceSeam.hpp"
#include "color.hpp"
#include "types/Model.hpp"
#include "types/Texture.hpp"
#include "vec2D.hpp"

namespace vexil {

template <>
ResourceManager& ServiceSeam<ResourceManager>::fallback() {
    // A function-local static, built on first use and destroyed at program exit.
    static ResourceManager cache;
    return cache;
}

ResourceManager& ResourceManager::instance() { return ServiceSeam<ResourceManager>::get(); }

namespace {

template <class Kind>
std::unique_ptr<Resource> construct(std::string_view path) {
    return std::make_unique<Kind>(path);
}

// Which resource a file becomes, by its extension compared exactly (".PNG" and ".jpeg" load nothing).
struct FileLoader {
    std::string_view extension;
    std::unique_ptr<Resource> (*load)(std::string_view path);
};

constexpr std::array fileLoaders{
    FileLoader{".png", &construct<texture>},
    FileLoader{".jpg", &construct<texture>},
    FileLoader{".glb", &construct<ModelNew>},
    FileLoader{".gltf", &construct<ModelNew>},
    FileLoader{".obj", &construct<ModelNew>},
};

// The loader of the file at `path` by its extension; null when the cache loads no such file.
const FileLoader* loaderOf(std::string_view path) {
    // extension() keeps the dot and takes only the last suffix: "a.tar.png" gives ".png". A name
    // with no suffix gives "", which matches no loader.
    const std::string extension = std::filesystem::path{path}.extension().string();
    const auto found = std::find_if(fileLoaders.begin(), fileLoaders.end(),
                                    [&](const FileLoader& loader) { return loader.extension == extension; });
    return found != fileLoaders.end() ? &*found : nullptr;
}

// Shader sources are read line by line, each line ended by "\n".
std::string readSource(std::string_view path) {
    std::ifstream file{std::string{path}};
    if (!file) {
        std::fprintf(stderr, "torvane: cannot read shader source %.*s: file not found\n", static_cast<int>(path.size()),
                     path.data());
        return {};
    }
    std::string source;
    // getline drops each terminator and one "\n" is added back, so the last line ends with one
    // even if the file's does not.
    for (std::string line; std::getline(file, line);) {
        source += line;
        source += '\n';
    }
    return source;
}

} // namespace

// Reserving only avoids early regrowth. Pointers handed out stay valid on regrowth anyway, since
// they point at the owned objects and not into the vector.
ResourceManager::ResourceManager() { resources.reserve(128); }

ResourceManager::~ResourceManager() {
    // Destroy in loading order, as the resources came.
    for (auto& resource : resources) resource.reset();
}

void ResourceManager::init() {
    for (const std::string& path : startUpFiles()) preload(path);
}

std::vector<std::string> ResourceManager::startUpFiles() const {
    const EngineContent& content = EngineContent::current();
    const std::string& optionImgDir = content.optionImageFolder;
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code form does not throw; a failure is reported by the content check.
    fs::directory_iterator entries{fs::path{optionImgDir}, error};
    VEXIL_CONTENT_CHECK(!error, "cannot read the menu images in " + std::string{optionImgDir} + ": " +
                            (error == std::errc::no_such_file_or_directory ? std::string{"directory not found"}
                                                                           : error.message()));
    std::vector<std::string> options;
    // Folder and file name are joined with no separator, so optionImageFolder must end in one:
    // "menu/" + "a.png".
    for (const fs::directory_entry& entry : entries) options.push_back(std::string{optionImgDir} + entry.path().filename().string());
    std::sort(options.begin(), options.end()); // the same loading order on every file system
    std::vector<std::string> files{content.loadingImage, content.cursorImage};
    // The loading image already heads the list, so it is not added again. The cursor can be, but
    // preload then finds it cached.
    for (std::string& path : options)
        if (path != content.loadingImage) files.push_back(std::move(path));
    return files;
}

// Returns the first entry whose name equals key byte for byte; the cost grows with the cache.
Resource* ResourceManager::find(std::string_view key) const {
    for (const auto& resource : resources)
        if (resource->name == key) return resource.get();
    return nullptr;
}

Resource* ResourceManager::append(std::unique_ptr<Resource> resource) {
    resources.push_back(std::move(resource));
    return resources.back().get();
}

texture& ResourceManager::loadingImage() {
    const std::string& loadingImg = EngineContent::current().loadingImage;
    if (auto* picture = dynamic_cast<texture*>(find(loadingImg))) return *picture;
    // Loaded without a loading frame: the frame itself needs this picture.
    return static_cast<texture&>(*append(std::make_unique<texture>(loadingImg)));
}

void ResourceManager::presentLoadingFrame() {
    const texture& picture = loadingImage();
    const IRenderer& renderer = IRenderer::instance();
    const LayoutScale px = LayoutScale::of(renderer);
    renderer.drawTextureEx(picture, vec2D<float>{0.0f, 0.0f}, 1.0f, 0.25f, White);
    // The text sits at a 14th of the picture's width and a quarter of its height: a 1400 by 800
    // picture puts it at (100, 200).
    renderer.drawText(EngineContent::current().loadingText, picture.width() / 14, picture.height() / 4, px(15.0f), White);
    renderer.endDrawing();
}

Resource* ResourceManager::loadResource(std::string_view path) {
    presentLoadingFrame();
    return loadWithoutFrame(path);
}

Resource* ResourceManager::loadWithoutFrame(std::string_view path) {
    const FileLoader* loader = loaderOf(path);
    // An unknown extension caches nothing, so each getResource of it draws a loading frame and
    // returns null again.
    return loader != nullptr ? append(loader->load(path)) : nullptr;
}

bool ResourceManager::isImageFile(std::string_view path) {
    const FileLoader* loader = loaderOf(path);
    // True only for .png and .jpg, the extensions mapped to the texture constructor.
    return loader != nullptr && loader->load == &construct<texture>;
}

Resource* ResourceManager::getResource(std::string_view path) {
    if (Resource* cached = find(path)) return cached;
    return loadResource(path);
}

Resource* ResourceManager::preload(std::string_view path) {
    if (Resource* cached = find(path)) return cached;
    return loadWithoutFrame(path);
}

texture* ResourceManager::getTexture(std::string_view path) { return get<texture>(path); }

texture* ResourceManager::getPicture(std::string_view path) {
    // An entry of another kind under this name gives null, not a second entry. A path first loaded
    // by getTexture comes back as that entry, whatever its mipmaps.
    if (Resource* cached = find(path)) return dynamic_cast<texture*>(cached);
    return static_cast<texture*>(append(std::make_unique<texture>(path, Mipmaps::no)));
}

texture* ResourceManager::getTexture(const aiTexture* embedded) {
    // Embedded textures are keyed by their file name within the model.
    if (Resource* cached = find(embedded->mFilename.C_Str())) return dynamic_cast<texture*>(cached);
    return static_cast<texture*>(append(std::make_unique<texture>(embedded)));
}

ShaderResource* ResourceManager::getShader(std::string_view vertexPath, std::string_view fragmentPath) {
    // Matches on both paths by scanning every entry, because the name holds only the vertex path
    // and two programs can share it.
    for (const auto& resource : resources) {
        auto* program = dynamic_cast<ShaderResource*>(resource.get());
        if (program != nullptr && program->vertexPath() == vertexPath && program->fragmentPath() == fragmentPath)
            return program;
    }
    return loadShader(vertexPath, fragmentPath);
}

ShaderResource* ResourceManager::loadShader(std::string_view vertexPath, std::string_view fragmentPath) {
    // A missing source is reported by readSource and passed on empty.
    const std::string fragmentSource = readSource(fragmentPath);
    const std::string vertexSource = readSource(vertexPath);
    return static_cast<ShaderResource*>(
        append(std::make_unique<ShaderResource>(vertexSource, fragmentSource, vertexPath, fragmentPath)));
}

void ResourceManager::unloadWhere(const std::function<bool(const Resource&)>& picked) {
    const auto firstDropped = std::stable_partition(resources.begin(), resources.end(), [&](const auto& resource) {
        // stable_partition keeps the survivors at the front in loading order. The loading image
        // survives whatever picked says.
        return resource->name == EngineContent::current().loadingImage || !picked(*resource);
    });
    // Take the dropped entries out before destroying them, so no destructor sees a half-edited list.
    std::vector<std::unique_ptr<Resource>> dropped{std::make_move_iterator(firstDropped),
                                                   std::make_move_iterator(resources.end())};
    resources.erase(firstDropped, resources.end());
}

void ResourceManager::unloadTextures() { unloadKind<texture>(); }

ModelNew* ResourceManager::getModel(std::string_view path) { return get<ModelNew>(path); }

void ResourceManager::unloadModels() {
    // Unit-shape models survive this and stay cached.
    unloadWhere([](const Resource& resource) {
        return dynamic_cast<const ModelNew*>(&resource) != nullptr &&
               std::find(unitShapes.begin(), unitShapes.end(), resource.name) == unitShapes.end();
    });
}

void ResourceManager::unloadAll() {
    // Shader programs and the loading image survive.
    unloadWhere([](const Resource& resource) { return dynamic_cast<const ShaderResource*>(&resource) == nullptr; });
}

void ResourceManager::releaseAll() {
    std::vector<std::unique_ptr<Resource>> dropped = std::move(resources);
    // A moved-from vector is valid but its content is unspecified; clear makes it certainly empty.
    resources.clear();
    for (auto& resource : dropped) resource.reset(); // in loading order, as the destructor does
}

void ResourceManager::unloadNamed(const std::vector<std::string_view>& keys) {
    unloadWhere([&](const Resource& resource) {
        return std::find(keys.begin(), keys.end(), resource.name) != keys.end();
    });
}

} // namespace vexil
