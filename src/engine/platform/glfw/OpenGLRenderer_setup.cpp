#include <glad/gl.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "Check.hpp"

#include "platform/glfw/OpenGLRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "Graphics/ShaderResource.hpp"

namespace {

// A vertex array with one buffer and float attributes {location, components, offset in floats}.
struct Attribute {
    GLuint location;
    GLint components;
    int offsetFloats;
};

void makeVertexArray(std::uint32_t& vao, std::uint32_t& vbo, std::initializer_list<Attribute> attributes, int strideFloats) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, strideFloats * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offsetFloats) * sizeof(float)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// Every program the renderer draws with is needed: without one, whole kinds of drawing would
// silently show nothing, so a missing or broken source stops the game and names its file.
const vexil::ShaderResource* requiredProgram(std::string_view vertexPath, std::string_view fragmentPath) {
    for (std::string_view path : {vertexPath, fragmentPath})
        VEXIL_CONTENT_CHECK(std::filesystem::is_regular_file(path), "cannot load " + std::string{path} + ": file not found");
    const vexil::ShaderResource* program = vexil::ResourceManager::instance().getShader(vertexPath, fragmentPath);
    VEXIL_CONTENT_CHECK(program != nullptr && program->linked(),
                        "cannot build the shader program of " + std::string{vertexPath} + " and " + std::string{fragmentPath} +
                            ": it does not compile or link (the compiler's messages are above)");
    return program;
}

} // namespace

std::uint32_t OpenGLRenderer::programIdOf(const vexil::ShaderResource* program) { return program != nullptr ? program->programId : 0; }

// The first program of a new window: what was known of an earlier window's programs goes.
void OpenGLRenderer::initImageProgram() {
    programUniforms.clear();
    uploadedBones.clear();
    texture2DShader = requiredProgram("shaders/texture2DVertex.glsl", "shaders/texture2DFragment.glsl");
    texture2DProgram = programIdOf(texture2DShader);
}

// The cache tells programs apart by their (vertex, fragment) pair, so the cartoon variants are programs of their own.
void OpenGLRenderer::initShaders() {
    basicShader = requiredProgram("shaders/basicVertex.glsl", "shaders/basicFragment.glsl");
    textureShader = requiredProgram("shaders/textureVertex.glsl", "shaders/textureFragment.glsl");
    modelShader = requiredProgram("shaders/modelVertex.glsl", "shaders/modelFragment.glsl");
    textShader = requiredProgram("shaders/textVertex.glsl", "shaders/textFragment.glsl");
    animationShader = requiredProgram("shaders/animationVertex.glsl", "shaders/cartoonTextureFragment.glsl");
    polygon2DShader = requiredProgram("shaders/polygon2DVertex.glsl", "shaders/basicFragment.glsl");
    cartoonModelShader = requiredProgram("shaders/modelVertex.glsl", "shaders/cartoonModelFragment.glsl");
    cartoonTextureShader = requiredProgram("shaders/textureVertex.glsl", "shaders/cartoonTextureFragment.glsl");

    basicProgram = programIdOf(basicShader);
    textureProgram = programIdOf(textureShader);
    modelProgram = programIdOf(modelShader);
    textProgram = programIdOf(textShader);
    animationProgram = programIdOf(animationShader);
    polygon2DProgram = programIdOf(polygon2DShader);
    cartoonModelProgram = programIdOf(cartoonModelShader);
    cartoonTextureProgram = programIdOf(cartoonTextureShader);
}

void OpenGLRenderer::initPrimitiveBuffers() {
    makeVertexArray(lineVAO, lineVBO, {{0, 3, 0}}, 3);
    makeVertexArray(circleVAO, circleVBO, {{0, 3, 0}}, 3);
    makeVertexArray(rectVAO, rectVBO, {{0, 3, 0}}, 3);
    makeVertexArray(quadVAO, quadVBO, {{0, 2, 0}, {1, 2, 2}}, 4);
    makeVertexArray(polygonVAO, polygonVBO, {{0, 2, 0}}, 2);
}
