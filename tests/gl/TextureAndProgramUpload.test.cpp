// Textures and shader programs against real OpenGL (Mesa under Xvfb): what the cache uploads is
// what the GPU holds, programs build (or say why not), and unloading deletes the GPU objects.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Graphics/IRenderer.hpp"
#include "platform/glfw/OpenGLGpuUploader.hpp"
#include "Graphics/ResourceManager.hpp"
#include "Graphics/ShaderResource.hpp"
#include "ServiceSeam.hpp"
#include "types/Texture.hpp"

namespace {

// Gives each test its own hidden 64 by 64 window with a current GL context, and skips the test
// where no display or context is available.
class UploadOnGL : public ::testing::Test {
protected:
    void SetUp() override {
        if (glfwInit() != GLFW_TRUE) GTEST_SKIP() << "no display";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(64, 64, "texture and program upload", nullptr, nullptr);
        if (window == nullptr) GTEST_SKIP() << "no OpenGL context";
        glfwMakeContextCurrent(window);
        // GL entry points can be loaded only once a context is current, so this follows
        // glfwMakeContextCurrent.
        ASSERT_NE(gladLoadGL(glfwGetProcAddress), 0);
    }
    // GLFW stays initialised: terminating unloads Mesa's driver, whose leaks the leak checker
    // could then no longer tell from ours.
    void TearDown() override {
        if (window != nullptr) glfwDestroyWindow(window);
    }

    GLFWwindow* window = nullptr;
};

// Reads an integer parameter of whatever texture is bound to GL_TEXTURE_2D, so the texture must be
// bound first.
GLint textureParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// The texture lives in an inner block so its destructor runs before the check that the GL name is
// gone.
TEST_F(UploadOnGL, TextureHoldsTheDecodedPixelsWithMipmapsAndIsDeletedWithItsResource) {
    GLuint id = 0;
    {
        const vexil::texture cursor{"./assets/imgs/cursor.png"}; // generated content, 32 × 32
        id = cursor.id();
        ASSERT_NE(id, 0u);
        ASSERT_EQ(glIsTexture(id), GL_TRUE);
        glBindTexture(GL_TEXTURE_2D, id);
        std::vector<std::uint8_t> onGpu(static_cast<std::size_t>(cursor.width() * cursor.height() * 4));
        // With alignment 1, rows are packed with no padding, so the buffer of width * height * 4
        // bytes fits the read exactly.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, onGpu.data());
        EXPECT_EQ(onGpu, std::vector<std::uint8_t>(cursor.pixels(), cursor.pixels() + onGpu.size()))
            << "the first row in memory is the first row on the GPU (nothing flipped)";
        GLint smallestWidth = 0;
        // For a 32-pixel-wide image the levels are 32, 16, 8, 4, 2 and 1, so level 5 is the
        // 1-pixel level.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 5, GL_TEXTURE_WIDTH, &smallestWidth);
        EXPECT_EQ(smallestWidth, 1) << "mipmaps down to 1 × 1";
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Runs after `cursor` has left its scope.
    EXPECT_EQ(glIsTexture(id), GL_FALSE) << "destroying the texture deletes the GPU texture";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UploadOnGL, APictureWithoutMipmapsHasOneLevelAndSamplesBilinearly) {
    const vexil::texture cursor{"./assets/imgs/cursor.png", vexil::Mipmaps::no};
    ASSERT_NE(cursor.id(), 0u);
    glBindTexture(GL_TEXTURE_2D, cursor.id());
    GLint baseWidth = 0;
    GLint secondWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &baseWidth);
    // A level that was never made reports width 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &secondWidth);
    EXPECT_EQ(baseWidth, cursor.width());
    EXPECT_EQ(secondWidth, 0) << "no smaller level was made";
    // A filter that needs no smaller level: with a mipmapped one this texture would be incomplete
    // and sample as black.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Both uniforms feed the output, so the linker keeps them and glGetUniformLocation can find them.
constexpr const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
uniform mat4 projection;
void main() { gl_Position = projection * vec4(position, 0.0, 1.0); }
)";

constexpr const char* fragmentSource = R"(#version 330 core
uniform vec4 tintColor;
out vec4 colour;
void main() { colour = tintColor; }
)";

TEST_F(UploadOnGL, ProgramBuildsLinksAndIsDeleted) {
    vexil::IGpuUploader& gpu = vexil::OpenGLGpuUploader::instance();
    const vexil::ProgramBuild build = gpu.buildProgram(vertexSource, fragmentSource);
    EXPECT_TRUE(build.linked) << build.log;
    EXPECT_EQ(build.log, "");
    ASSERT_EQ(glIsProgram(build.programId), GL_TRUE);
    EXPECT_NE(glGetUniformLocation(build.programId, "tintColor"), -1);
    EXPECT_NE(glGetUniformLocation(build.programId, "projection"), -1);
    GLint attachedShaders = -1;
    glGetProgramiv(build.programId, GL_ATTACHED_SHADERS, &attachedShaders);
    // Zero attached shaders means the shader objects were detached after linking.
    EXPECT_EQ(attachedShaders, 0) << "the shader objects are freed once linked";
    gpu.deleteProgram(build.programId);
    EXPECT_EQ(glIsProgram(build.programId), GL_FALSE);
}

TEST_F(UploadOnGL, ProgramThatDoesNotCompileIsKeptAndSaysWhy) {
    vexil::IGpuUploader& gpu = vexil::OpenGLGpuUploader::instance();
    // The fragment shader uses an undeclared name, so it fails to compile and the link fails as
    // well.
    const vexil::ProgramBuild build = gpu.buildProgram(vertexSource, "#version 330 core\nvoid main() { undeclared = 1; }\n");
    EXPECT_FALSE(build.linked);
    // A failed build still returns a program name, which has to be released with deleteProgram
    // below.
    EXPECT_NE(build.programId, 0u) << "the name stays in use, drawing nothing";
    EXPECT_NE(build.log.find("fragment shader does not compile"), std::string::npos) << build.log;
    EXPECT_NE(build.log.find("program does not link"), std::string::npos) << build.log;
    gpu.deleteProgram(build.programId);
}

// Two pairs sharing a vertex shader must give two separate programs, and unloading by that vertex
// path must delete the GL program.
TEST_F(UploadOnGL, CacheBuildsOneProgramPerShaderPairFromTheShippedSources) {
    vexil::ResourceManager cache;
    vexil::ShaderResource* model = cache.getShader("shaders/modelVertex.glsl", "shaders/modelFragment.glsl");
    vexil::ShaderResource* cartoon = cache.getShader("shaders/modelVertex.glsl", "shaders/cartoonModelFragment.glsl");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(cartoon, nullptr);
    EXPECT_TRUE(model->linked());
    EXPECT_TRUE(cartoon->linked());
    EXPECT_NE(model->programId, cartoon->programId);
    const GLuint programId = model->programId;
    // Unloads by the vertex file alone; the program built from that pair must then be deleted.
    cache.unloadFilesByName(std::array<std::string_view, 1>{"shaders/modelVertex.glsl"});
    EXPECT_EQ(glIsProgram(programId), GL_FALSE) << "unloading a program deletes it";
}

} // namespace
