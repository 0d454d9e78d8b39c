/*
 * Loads GLSL sources from disk, compiles and links them into the renderer's named programs, and
 * creates the vertex arrays that the 2D primitives use. Source text goes from readSource to
 * compileStage for each stage, then to buildProgram. buildProgram links, reports, and returns the
 * program handle even after a failure, so a broken or missing shader leaves a program that draws
 * nothing instead of halting start-up. Both init methods call OpenGL, so they need a current
 * context with the glad entry points loaded.
 */
#include <glad/gl.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Graphics/OpenGLRenderer.hpp"

#if __has_include("Graphics/ShaderResource.hpp")
#include "Graphics/ShaderResource.hpp"
// Defined only when the ShaderResource header exists; programIdOf reads programId only under this
// macro.
#define TORVANE_HAS_SHADER_RESOURCE 1
#endif

namespace {

// Reads the whole file through its stream buffer. A missing file is reported here and yields an
// empty string, which tells the later stages to stay quiet.
std::string readSource(const char* path) {
    std::ifstream file{path};
    if (!file) {
        std::fprintf(stderr, "torvane: cannot read shader source %s: file not found; its program draws nothing\n", path);
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

GLuint compileStage(GLenum stage, const std::string& source, const char* path) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // An empty source was already reported by readSource, so its compile failure is not logged
    // again. The log is cut to 1023 characters plus the terminator.
    if (ok != GL_TRUE && !source.empty()) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "torvane: shader %s does not compile:\n%s\n", path, log);
    }
    return shader;
}

// Builds a program from two source files; a failure is reported on stderr and the program draws nothing.
GLuint buildProgram(const char* vertexPath, const char* fragmentPath) {
    const std::string vertexSource = readSource(vertexPath);
    const std::string fragmentSource = readSource(fragmentPath);
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, vertexPath);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, fragmentPath);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // Link failures are reported only when both sources were read, so a missing file gives one
    // message and not three.
    if (ok != GL_TRUE && !vertexSource.empty() && !fragmentSource.empty()) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "torvane: shaders %s + %s do not link:\n%s\n", vertexPath, fragmentPath, log);
    }
    // Deleting after attaching only flags the shaders; OpenGL keeps them until they are detached
    // or the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

// A vertex array with one buffer and float attributes {location, components, offset in floats}.
struct Attribute {
    GLuint location;
    GLint components;
    int offsetFloats;
};

// Stride and offsets are given in floats and turned into bytes here. The quad's {1, 2, 2} with
// stride 4 puts attribute 1 at byte 8 of every 16-byte vertex. No data is uploaded into vbo here.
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

std::uint32_t OpenGLRenderer::programIdOf(const vexil::ShaderResource* program) {
#ifdef TORVANE_HAS_SHADER_RESOURCE
    return program != nullptr ? program->programId : 0;
#else
    (void)program;
    return 0;
#endif
}

void OpenGLRenderer::initShaders() {
    // Every call builds a new program, so a source shared by several pairs, such as
    // modelVertex.glsl, is read and compiled once per pair.
    basicProgram = buildProgram("shaders/basicVertex.glsl", "shaders/basicFragment.glsl");
    textureProgram = buildProgram("shaders/textureVertex.glsl", "shaders/textureFragment.glsl");
    texture2DProgram = buildProgram("shaders/texture2DVertex.glsl", "shaders/texture2DFragment.glsl");
    modelProgram = buildProgram("shaders/modelVertex.glsl", "shaders/modelFragment.glsl");
    textProgram = buildProgram("shaders/textVertex.glsl", "shaders/textFragment.glsl");
    animationProgram = buildProgram("shaders/animationVertex.glsl", "shaders/cartoonTextureFragment.glsl");
    polygon2DProgram = buildProgram("shaders/polygon2DVertex.glsl", "shaders/basicFragment.glsl");
    // Programs are told apart by their (vertex, fragment) pair, so the cartoon variants are programs of their own.
    cartoonModelProgram = buildProgram("shaders/modelVertex.glsl", "shaders/cartoonModelFragment.glsl");
    cartoonTextureProgram = buildProgram("shaders/textureVertex.glsl", "shaders/cartoonTextureFragment.glsl");
}

void OpenGLRenderer::initPrimitiveBuffers() {
    // Lines, circles and rectangles take 3-float positions at location 0. The quad interleaves a
    // 2-float position with a 2-float texture coordinate. The polygon has bare 2-float positions.
    makeVertexArray(lineVAO, lineVBO, {{0, 3, 0}}, 3);
    makeVertexArray(circleVAO, circleVBO, {{0, 3, 0}}, 3);
    makeVertexArray(rectVAO, rectVBO, {{0, 3, 0}}, 3);
    makeVertexArray(quadVAO, quadVBO, {{0, 2, 0}, {1, 2, 2}}, 4);
    makeVertexArray(polygonVAO, polygonVBO, {{0, 2, 0}}, 2);
}
