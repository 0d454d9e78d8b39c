/*
 * Exercises the resource cache: lookups of textures, pictures, shaders, models and embedded
 * textures keyed by their exact text, the loading frame presented on each cache miss, the unload
 * calls, init's preloads, and the fatal load errors. Each test runs in a temporary working
 * directory that the fixture fills with PNGs. A recording GPU uploader, a recording renderer and a
 * fresh cache are installed as services, so uploads and drawn frames can be counted without a real
 * context. The death tests reuse the same fixture under a name ending in DeathTest, so googletest
 * runs them as death tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <assimp/texture.h>
#include <stb_image_write.h>

#include "EngineContent.hpp"
#include "Graphics/IRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "Graphics/ShaderResource.hpp"
#include "ServiceSeam.hpp"
#include "support/NullRenderer.hpp"
#include "support/RecordingGpuUploader.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "types/Model.hpp"
#include "types/Texture.hpp"

namespace {

// Records what the loading frames draw.
class LoadingFrameRenderer final : public NullRenderer {
public:
    // Holds a pointer to the drawn texture, which stays valid only while that cache entry exists,
    // plus the scale it was drawn with.
    struct Picture {
        const vexil::texture* texture;
        float scale;
    };
    // These are mutable because the renderer's draw calls are const overrides.
    mutable int framesEnded = 0;
    mutable std::vector<std::string> texts;
    mutable std::vector<Picture> pictures;

    void endDrawing() const override { ++framesEnded; }
    // Position, size and colour are ignored; only the text is kept.
    void drawText(std::string_view text, int, int, int, const vexil::color&) const override { texts.emplace_back(text); }
    void drawTextureEx(const vexil::texture& picture, const vexil::vec2D<float>&, float, float scale,
                       const vexil::color&) const override {
        pictures.push_back({&picture, scale});
    }
};

// Writes a width × height RGBA PNG whose pixel (x, y) is (x, y, seed, 255).
void writePng(const std::filesystem::path& path, int width, int height, std::uint8_t seed = 0) {
    // A bare file name has an empty parent path, so "." is used as the directory to create
    // instead.
    std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = seed;
            p[3] = 255;
        }
    // A fatal assertion inside a helper only returns from the helper; the calling test goes on.
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4), 0) << path;
}

void writeText(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream{path} << text;
}

// A working directory with the loading image and a few pictures, a fake GPU, a recording
// renderer and a fresh cache installed as the process-wide one.
class ResourceManagerTest : public ::testing::Test {
protected:
    // The constructor body runs after every member is built, so these files land inside the
    // temporary working directory.
    ResourceManagerTest() {
        writePng("assets/imgs/option/loading.png", 64, 32);
        writePng("assets/imgs/a.png", 4, 2, 1);
        writePng("assets/imgs/b.png", 3, 3, 2);
    }

    // Declaration order matters: the directory comes first so everything is created inside it, and
    // each seam follows its object so it is removed before that object dies.
    TemporaryWorkingDirectory directory;
    RecordingGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
    LoadingFrameRenderer renderer;
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    // Declared after both seams, so the GPU and renderer services stay installed for the cache's
    // whole lifetime.
    vexil::ResourceManager cache;
    vexil::ScopedService<vexil::ResourceManager> cacheSeam{cache};
};

TEST_F(ResourceManagerTest, SameTextGivesTheSameObjectAndAnotherSpellingAnotherEntry) {
    // Going through instance() checks that cacheSeam made this cache the process-wide one.
    vexil::texture* first = vexil::ResourceManager::instance().getTexture("./assets/imgs/a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "./assets/imgs/a.png");
    EXPECT_EQ(first->width(), 4);
    EXPECT_EQ(first->height(), 2);
    EXPECT_EQ(cache.getTexture("./assets/imgs/a.png"), first);
    EXPECT_EQ(cache.getResource("./assets/imgs/a.png"), first);

    // Dropping the leading "./" is a different key, so the same file loads again into a second GPU
    // texture.
    vexil::texture* bare = cache.getTexture("assets/imgs/a.png");
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(bare, first);
    EXPECT_NE(bare->id(), first->id());
    EXPECT_EQ(cache.find("assets/imgs/a.png"), bare);
    EXPECT_EQ(cache.find("./assets/imgs/A.png"), nullptr) << "keys are case-sensitive";
}

// The first miss also loads the loading image it shows, yet only one frame ends, because that
// inner load presents no frame of its own.
TEST_F(ResourceManagerTest, EveryLoadPresentsOneLoadingFrameAndACacheHitNone) {
    cache.getTexture("./assets/imgs/a.png");
    EXPECT_EQ(renderer.framesEnded, 1);
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0], "CARGANDO...");
    ASSERT_EQ(renderer.pictures.size(), 1u);
    EXPECT_EQ(renderer.pictures[0].texture, cache.find(vexil::EngineContent::current().loadingImage))
        << "the frame shows the loading image, which it loads itself without a frame";
    EXPECT_FLOAT_EQ(renderer.pictures[0].scale, 0.25f);

    cache.getTexture("./assets/imgs/a.png");
    cache.getResource("./assets/imgs/a.png");
    EXPECT_EQ(renderer.framesEnded, 1) << "cache hits present no frame";

    cache.getTexture("./assets/imgs/b.png");
    EXPECT_EQ(renderer.framesEnded, 2);
    // Three uploads in total: the loading image once on the first frame, then a and b.
    EXPECT_EQ(gpu.uploads.size(), 3u) << "loading image, a and b, each uploaded once";
}

// Upper-case ".PNG" and ".jpeg" are refused even though both files hold valid PNG data, and so are
// a file with no extension and a bare ".png".
TEST_F(ResourceManagerTest, UnsupportedExtensionsGiveNullAfterTheirFrameAndStoreNothing) {
    writeText("assets/imgs/notes.txt", "not an image");
    std::filesystem::copy_file("assets/imgs/a.png", "assets/imgs/upper.PNG");
    std::filesystem::copy_file("assets/imgs/a.png", "assets/imgs/long.jpeg");
    cache.getTexture("./assets/imgs/a.png");
    const std::size_t before = cache.size();
    const int framesBefore = renderer.framesEnded;
    for (std::string_view path : {"./assets/imgs/upper.PNG", "./assets/imgs/long.jpeg", "./assets/imgs/notes.txt",
                                  "./assets/imgs/noextension", "./assets/imgs/.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(cache.loadResource(path), nullptr);
        EXPECT_EQ(cache.getTexture(path), nullptr);
    }
    EXPECT_EQ(cache.size(), before);
    // Five paths with two calls each give 10 frames: a null result is not stored, so the
    // getTexture that follows misses again.
    EXPECT_EQ(renderer.framesEnded, framesBefore + 10) << "each attempt still presents its frame";
}

TEST_F(ResourceManagerTest, ProgramsAreKeyedByTheirVertexAndFragmentPair) {
    writeText("shaders/modelVertex.glsl", "model vertex");
    writeText("shaders/modelFragment.glsl", "model fragment");
    writeText("shaders/cartoonModelFragment.glsl", "cartoon fragment\nsecond line");

    vexil::ShaderResource* model = cache.getShader("shaders/modelVertex.glsl", "shaders/modelFragment.glsl");
    ASSERT_NE(model, nullptr);
    vexil::ShaderResource* cartoon = cache.getShader("shaders/modelVertex.glsl", "shaders/cartoonModelFragment.glsl");
    ASSERT_NE(cartoon, nullptr);
    EXPECT_NE(cartoon, model) << "another fragment shader is another program";
    EXPECT_NE(cartoon->programId, model->programId);
    EXPECT_EQ(cache.getShader("shaders/modelVertex.glsl", "shaders/modelFragment.glsl"), model);
    EXPECT_EQ(cache.getShader("shaders/modelVertex.glsl", "shaders/cartoonModelFragment.glsl"), cartoon);

    ASSERT_EQ(gpu.programs.size(), 2u);
    // Each recorded source ends in a newline, last line included, so the source is rebuilt line by
    // line with "\n" after every line.
    EXPECT_EQ(gpu.programs[0].vertexSource, "model vertex\n");
    EXPECT_EQ(gpu.programs[0].fragmentSource, "model fragment\n");
    EXPECT_EQ(gpu.programs[1].fragmentSource, "cartoon fragment\nsecond line\n");
    // The program's name is its vertex path; the fragment path is read through its own accessor.
    EXPECT_EQ(model->name, "shaders/modelVertex.glsl");
    EXPECT_EQ(cartoon->fragmentPath(), "shaders/cartoonModelFragment.glsl");
    EXPECT_EQ(renderer.framesEnded, 0) << "programs are built without a loading frame";
}

TEST_F(ResourceManagerTest, MissingShaderSourceBuildsAnEmptyProgramAndSaysSo) {
    // Makes the fake GPU report a failed link, so the "does not compile" message below is printed.
    gpu.linkSucceeds = false;
    testing::internal::CaptureStderr();
    // The missing files are read as empty sources, and a program object is still created and
    // returned rather than null.
    vexil::ShaderResource* program = cache.getShader("shaders/absentVertex.glsl", "shaders/absentFragment.glsl");
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->linked());
    EXPECT_NE(program->programId, 0u) << "the program name is kept even when it failed";
    ASSERT_EQ(gpu.programs.size(), 1u);
    EXPECT_EQ(gpu.programs[0].vertexSource, "");
    EXPECT_NE(errors.find("cannot read shader source shaders/absentVertex.glsl: file not found"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("does not compile"), std::string::npos) << errors;
}

TEST_F(ResourceManagerTest, UnloadingDestroysTheChosenResourcesAndTheirGpuObjects) {
    writeText("shaders/v.glsl", "v");
    writeText("shaders/f.glsl", "f");
    vexil::ShaderResource* program = cache.getShader("shaders/v.glsl", "shaders/f.glsl");
    vexil::texture* a = cache.getTexture("./assets/imgs/a.png");
    const std::uint32_t aId = a->id();
    cache.getTexture("./assets/imgs/b.png");
    const std::uint32_t loadingId = cache.getTexture(vexil::EngineContent::current().loadingImage)->id();
    // Four entries: the program, a, b and the loading image, which the first texture miss loaded.
    ASSERT_EQ(cache.size(), 4u);

    cache.unloadTextures();
    EXPECT_EQ(cache.size(), 2u) << "the program and the loading image stay";
    // After unloadTextures the only live GPU texture left is the loading image.
    EXPECT_EQ(gpu.liveTextures, std::set<std::uint32_t>{loadingId});
    EXPECT_NE(std::find(gpu.deletedTextures.begin(), gpu.deletedTextures.end(), aId), gpu.deletedTextures.end());
    EXPECT_EQ(cache.getShader("shaders/v.glsl", "shaders/f.glsl"), program);

    const int framesBefore = renderer.framesEnded;
    vexil::texture* reloaded = cache.getTexture("./assets/imgs/a.png");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(renderer.framesEnded, framesBefore + 1) << "a later request loads the file anew";

    // unloadAll removes the reloaded a, and the count drops back to two. The loading image stays
    // cached and one program stays live on the GPU.
    cache.unloadAll();
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.find(vexil::EngineContent::current().loadingImage), nullptr);
    EXPECT_EQ(gpu.liveProgramIds.size(), 1u);
}

TEST_F(ResourceManagerTest, UnloadFilesByNameDropsExactlyTheNamedEntries) {
    cache.getTexture("./assets/imgs/a.png");
    cache.getTexture("assets/imgs/a.png");
    cache.getTexture("./assets/imgs/b.png");
    // Four entries: two spellings of a, b, and the loading image.
    const std::size_t before = cache.size();

    // Names that are not cached are ignored: an unknown file, a case variant and the empty string.
    const std::array<std::string_view, 3> notLoaded{"./assets/imgs/zzz.png", "./assets/imgs/A.png", ""};
    cache.unloadFilesByName(notLoaded);
    EXPECT_EQ(cache.size(), before) << "names that are not cached change nothing";

    // The call accepts an array of const char* as well as an array of string_view.
    const std::array<const char*, 2> names{"./assets/imgs/a.png", "./assets/imgs/b.png"};
    cache.unloadFilesByName(names);
    EXPECT_EQ(cache.size(), before - 2);
    EXPECT_EQ(cache.find("./assets/imgs/a.png"), nullptr);
    EXPECT_NE(cache.find("assets/imgs/a.png"), nullptr) << "the other spelling is another entry";

    const std::array<std::string_view, 1> loading{vexil::EngineContent::current().loadingImage};
    cache.unloadFilesByName(loading);
    EXPECT_NE(cache.find(vexil::EngineContent::current().loadingImage), nullptr) << "the loading frame's picture is never dropped";
}

TEST_F(ResourceManagerTest, InitPreloadsTheLoadingImageCursorAndEveryOptionFileOnceWithoutLoadingFrames) {
    writePng("assets/imgs/cursor.png", 8, 8);
    writePng("assets/imgs/option/option_play.png", 10, 4);
    writePng("assets/imgs/option/option_back.png", 10, 4);
    cache.init();
    // Four entries: the loading image, the cursor and both option images found by walking the
    // option directory.
    EXPECT_EQ(cache.size(), 4u);
    for (std::string_view path : {"./assets/imgs/option/loading.png", "./assets/imgs/cursor.png",
                                  "./assets/imgs/option/option_back.png", "./assets/imgs/option/option_play.png"})
        EXPECT_NE(cache.find(path), nullptr) << path;
    EXPECT_EQ(renderer.framesEnded, 0) << "the preloads run behind the splash: a loading frame would cover it";
    // Every upload made by init uses mipmaps, unlike getPicture.
    for (const auto& upload : gpu.uploads) EXPECT_EQ(upload.mipmaps, vexil::Mipmaps::yes);

    // A second init adds no duplicate entries and fails on none of the entries already cached.
    cache.init();
    EXPECT_EQ(cache.size(), 4u);
}

TEST_F(ResourceManagerTest, APictureLoadsWithoutLoadingFrameOrMipmapsAndIsCachedByItsPath) {
    writePng("assets/imgs/logo.png", 6, 3);
    vexil::texture* picture = cache.getPicture("assets/imgs/logo.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 6);
    EXPECT_EQ(renderer.framesEnded, 0);
    ASSERT_EQ(gpu.uploads.size(), 1u) << "the loading image is not needed without a frame";
    EXPECT_EQ(gpu.uploads[0].mipmaps, vexil::Mipmaps::no);
    EXPECT_EQ(cache.getPicture("assets/imgs/logo.png"), picture);
    // getTexture finds the entry the picture getter made, so no second upload happens.
    EXPECT_EQ(cache.getTexture("assets/imgs/logo.png"), picture) << "one entry per path, whichever getter loaded it";
    EXPECT_EQ(gpu.uploads.size(), 1u);
}

TEST_F(ResourceManagerTest, EmbeddedTexturesAreSharedByNameAndRawTexelsBecomeRgba) {
    // aiTexel stores blue, green, red, alpha, so {10, 20, 30, 40} must arrive on the GPU reordered
    // as 30, 20, 10, 40.
    aiTexel texels[2] = {{10, 20, 30, 40}, {1, 2, 3, 4}}; // b, g, r, a
    aiTexture raw;
    raw.mWidth = 2;
    raw.mHeight = 1;
    raw.pcData = texels;
    // The embedded texture's file name is its cache key, which is why the second call below
    // returns the same object.
    raw.mFilename = "knight_0";

    vexil::texture* first = cache.getTexture(&raw);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 2);
    EXPECT_EQ(first->channels(), 4);
    EXPECT_EQ(gpu.uploads.back().firstPixel, (std::vector<std::uint8_t>{30, 20, 10, 40}));
    EXPECT_EQ(cache.getTexture(&raw), first);
    EXPECT_EQ(renderer.framesEnded, 0);

    std::ifstream file{"assets/imgs/b.png", std::ios::binary};
    std::vector<char> png{std::istreambuf_iterator<char>{file}, {}};
    // A height of 0 means mWidth counts the bytes of compressed image data, here the whole of
    // b.png, so it decodes as 3 wide.
    aiTexture compressed;
    compressed.mWidth = static_cast<unsigned>(png.size());
    compressed.mHeight = 0;
    compressed.pcData = reinterpret_cast<aiTexel*>(png.data());
    compressed.mFilename = "sky_0";
    vexil::texture* sky = cache.getTexture(&compressed);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->width(), 3);
    EXPECT_NE(sky->id(), 0u);

    char garbage[8] = "garbage";
    aiTexture broken;
    // Eight bytes, including the terminator, none of which is a decodable image.
    broken.mWidth = sizeof garbage;
    broken.mHeight = 0;
    broken.pcData = reinterpret_cast<aiTexel*>(garbage);
    broken.mFilename = "broken_0";
    testing::internal::CaptureStderr();
    // A decode failure is logged and returns an empty texture with id 0 and width 0; it is neither
    // null nor fatal, unlike a file on disk.
    vexil::texture* empty = cache.getTexture(&broken);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("embedded texture \"broken_0\" cannot be decoded"),
              std::string::npos);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->id(), 0u);
    EXPECT_EQ(empty->width(), 0);

    // aiTexture frees what it points at; these point at the stack.
    raw.pcData = compressed.pcData = broken.pcData = nullptr;
}

using ResourceManagerDeathTest = ResourceManagerTest;

TEST_F(ResourceManagerTest, ModelsLoadByExtensionAndUnloadingSparesTheUnitShapes) {
    // Needs assimp's sample binary glTF installed at this system path; it is copied under the
    // three names the cache treats as models.
    const std::filesystem::path box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    for (const char* path : {"assets/glb/sphere.glb", "assets/glb/cube.glb", "assets/glb/barrel.glb"}) {
        std::filesystem::create_directories("assets/glb");
        std::filesystem::copy_file(box, path);
    }
    // A .glb path is not a texture extension, so getTexture returns null for it.
    EXPECT_EQ(cache.getTexture("./assets/glb/barrel.glb"), nullptr) << "a model is not a texture";
    vexil::ModelNew* barrel = cache.getModel("./assets/glb/barrel.glb");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->name, "./assets/glb/barrel.glb");
    EXPECT_EQ(barrel->meshes.size(), 1u);
    // One frame for the model: its embedded image loads through the embedded path, which presents
    // no frame.
    EXPECT_EQ(renderer.framesEnded, 1) << "the model loaded once, with one loading frame";
    vexil::ModelNew* sphere = cache.getModel("assets/glb/sphere.glb");
    vexil::ModelNew* cube = cache.getModel("assets/glb/cube.glb");
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(gpu.liveMeshes.size(), 3u);
    const std::size_t texturesBefore = gpu.liveTextures.size();

    // unloadModels keeps sphere and cube, even under their spelling without "./", and drops barrel
    // with its mesh buffers and embedded texture.
    cache.unloadModels();
    EXPECT_EQ(cache.find("./assets/glb/barrel.glb"), nullptr);
    EXPECT_EQ(cache.find("assets/glb/sphere.glb"), sphere);
    EXPECT_EQ(cache.find("assets/glb/cube.glb"), cube);
    EXPECT_EQ(gpu.liveMeshes.size(), 2u) << "the unloaded model's buffers are deleted";
    EXPECT_EQ(gpu.liveTextures.size(), texturesBefore - 1) << "the unloaded model's embedded image is deleted";
}

// A material's texture names a file the cache would load as a model: the model's own file here,
// which loaded as its own texture would load itself again without end.
TEST_F(ResourceManagerTest, AMaterialTextureThatNamesAModelFileLoadsNothing) {
    // The file sits in the folder the cache prepends to material texture names, so the image uri
    // "loop.gltf" resolves to this very file.
    const std::string model = vexil::EngineContent::current().modelTextureFolder + "loop.gltf";
    // A minimal glTF 2.0 with one three-vertex primitive whose material's base colour texture
    // points at image "loop.gltf".
    writeText(model, R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}], "images": [{"uri": "loop.gltf"}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})");
    const vexil::ModelNew* loaded = cache.getModel(model);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->meshes.size(), 1u);
    EXPECT_TRUE(loaded->meshes[0]->diffuseTextures.empty()) << "the mesh shows its material colours";
    // Only two entries: the self-reference was refused, not loaded as a texture or a second model.
    EXPECT_EQ(cache.size(), 2u) << "the loading image and the model, loaded once";
    EXPECT_EQ(renderer.framesEnded, 1);
}

// Each EXPECT_DEATH runs its statement in a child process, so nothing it loads reaches this test's
// cache. The regexes escape the dots of the paths.
TEST_F(ResourceManagerDeathTest, AnImageThatCannotBeLoadedStopsTheProgramNamingPathAndReason) {
    writeText("assets/imgs/corrupt.png", "this is not a png");
    // x.png was never written, so the message reports a missing file; corrupt.png exists but holds
    // text.
    EXPECT_DEATH(cache.getTexture("./assets/imgs/x.png"), "cannot load \\./assets/imgs/x\\.png: file not found");
    EXPECT_DEATH(cache.getTexture("./assets/imgs/corrupt.png"),
                 "cannot load \\./assets/imgs/corrupt\\.png: not a decodable image");
    EXPECT_DEATH(cache.getPicture("./assets/imgs/x.png"), "cannot load \\./assets/imgs/x\\.png: file not found");
}

TEST_F(ResourceManagerDeathTest, AMissingOptionDirectoryEndsStartUpWithAClearMessage) {
    writePng("assets/imgs/cursor.png", 8, 8);
    // The loading image and cursor are cached already, so only the directory walk can fail.
    cache.getTexture(vexil::EngineContent::current().loadingImage);
    cache.getTexture(vexil::EngineContent::current().cursorImage);
    std::filesystem::remove_all("assets/imgs/option");
    // The message names the directory with its "./" prefix and trailing slash.
    EXPECT_DEATH(cache.init(), "cannot read the menu images in \\./assets/imgs/option/: directory not found");
}

} // namespace
