#include <glad/gl.h>

#include <cstdint>
#include <initializer_list>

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

} // namespace

std::uint32_t OpenGLRenderer::programIdOf(const vexil::ShaderResource* program) { return program != nullptr ? program->programId : 0; }

// The cache tells programs apart by their (vertex, fragment) pair, so the cartoon variants are programs of their own.
void OpenGLRenderer::initShaders() {
    vexil::ResourceManager& cache = vexil::ResourceManager::instance();
    basicShader = cache.getShader("shaders/basicVertex.glsl", "shaders/basicFragment.glsl");
    textureShader = cache.getShader("shaders/textureVertex.glsl", "shaders/textureFragment.glsl");
    texture2DShader = cache.getShader("shaders/texture2DVertex.glsl", "shaders/texture2DFragment.glsl");
    modelShader = cache.getShader("shaders/modelVertex.glsl", "shaders/modelFragment.glsl");
    textShader = cache.getShader("shaders/textVertex.glsl", "shaders/textFragment.glsl");
    animationShader = cache.getShader("shaders/animationVertex.glsl", "shaders/cartoonTextureFragment.glsl");
    polygon2DShader = cache.getShader("shaders/polygon2DVertex.glsl", "shaders/basicFragment.glsl");
    cartoonModelShader = cache.getShader("shaders/modelVertex.glsl", "shaders/cartoonModelFragment.glsl");
    cartoonTextureShader = cache.getShader("shaders/textureVertex.glsl", "shaders/cartoonTextureFragment.glsl");

    basicProgram = programIdOf(basicShader);
    textureProgram = programIdOf(textureShader);
    texture2DProgram = programIdOf(texture2DShader);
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
