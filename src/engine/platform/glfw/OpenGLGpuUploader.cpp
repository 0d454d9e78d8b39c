/*
 * Implements the GPU upload service with OpenGL calls on the current context, and serves as the
 * service seam's fallback. Each upload first requires a context and stops the program with a
 * message if there is none. Each delete checks for a context and does nothing without one.
 * Textures, shader programs and meshes come back as GL names for the caller to pass to the
 * matching delete.
 */
#include "platform/glfw/OpenGLGpuUploader.hpp"

#include <cstddef>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "Check.hpp"
#include "ServiceSeam.hpp"

namespace vexil {

template <>
IGpuUploader& ServiceSeam<IGpuUploader>::fallback() {
    return OpenGLGpuUploader::instance();
}

// Goes through the seam, so a test can install a different uploader.
IGpuUploader& IGpuUploader::instance() { return ServiceSeam<IGpuUploader>::get(); }

namespace {

// Needs both a current GLFW context and loaded GL functions; glad_glGenTextures being set shows
// that gladLoadGL ran.
bool hasContext() {
    // After glfwTerminate this reports an error through GLFW's callback and returns null.
    return glfwGetCurrentContext() != nullptr && glad_glGenTextures != nullptr;
}

void requireContext(std::string_view what) {
    VEXIL_CHECK(hasContext(), std::string{"cannot upload "} + std::string{what} +
                                  ": no current OpenGL context (open the window first; tests install a fake IGpuUploader)");
}

// Compiles one stage; appends its messages to the log when it fails.
GLuint compileStage(GLenum stage, std::string_view source, const char* stageName, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        GLint logLength = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
        // The reported length counts the terminating null. The buffer is sized to it, and c_str
        // cuts the text at that null when it is appended.
        std::string message(static_cast<std::size_t>(logLength > 0 ? logLength : 0), '\0');
        if (logLength > 0) glGetShaderInfoLog(shader, logLength, nullptr, message.data());
        log += std::string{stageName} + " shader does not compile: " + message.c_str() + "\n";
    }
    // Returned even when compilation failed, so buildProgram still attaches, links and deletes it.
    return shader;
}

} // namespace

OpenGLGpuUploader& OpenGLGpuUploader::instance() {
    static auto* uploader = new OpenGLGpuUploader; // deliberately never destroyed
    return *uploader;
}

std::uint32_t OpenGLGpuUploader::uploadTexture(const std::uint8_t* rgba, int width, int height, Mipmaps mipmaps) {
    requireContext("a texture");
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Reads width*height*4 tightly packed RGBA bytes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Mipmaps are generated only on request, and the minifying filter uses them only then. A
    // mipmapped filter on a texture with one level would leave it incomplete.
    if (mipmaps == Mipmaps::yes)
        glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps == Mipmaps::yes ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

void OpenGLGpuUploader::deleteTexture(std::uint32_t textureId) {
    // 0 is never a texture name, so it is skipped.
    if (textureId != 0 && hasContext()) glDeleteTextures(1, &textureId);
}

ProgramBuild OpenGLGpuUploader::buildProgram(std::string_view vertexSource, std::string_view fragmentSource) {
    requireContext("a shader program");
    ProgramBuild build;
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, "vertex", build.log);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, "fragment", build.log);
    // The program is linked even if a stage failed. build.linked and build.log carry the outcome,
    // and the caller owns programId either way.
    build.programId = glCreateProgram();
    glAttachShader(build.programId, vertex);
    glAttachShader(build.programId, fragment);
    glLinkProgram(build.programId);
    GLint linked = GL_FALSE;
    glGetProgramiv(build.programId, GL_LINK_STATUS, &linked);
    build.linked = linked == GL_TRUE;
    if (!build.linked) {
        GLint logLength = 0;
        glGetProgramiv(build.programId, GL_INFO_LOG_LENGTH, &logLength);
        std::string message(static_cast<std::size_t>(logLength > 0 ? logLength : 0), '\0');
        if (logLength > 0) glGetProgramInfoLog(build.programId, logLength, nullptr, message.data());
        build.log += std::string{"program does not link: "} + message.c_str() + "\n";
    }
    // Detached, the shader objects are freed now rather than with the program.
    glDetachShader(build.programId, vertex);
    glDetachShader(build.programId, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return build;
}

void OpenGLGpuUploader::deleteProgram(std::uint32_t programId) {
    if (programId != 0 && hasContext()) glDeleteProgram(programId);
}

MeshBuffers OpenGLGpuUploader::uploadMesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
    requireContext("a mesh");
    MeshBuffers buffers;
    glGenVertexArrays(1, &buffers.vertexArray);
    glGenBuffers(1, &buffers.vertexBuffer);
    glGenBuffers(1, &buffers.indexBuffer);
    glBindVertexArray(buffers.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), GL_STATIC_DRAW);

    // All five attributes interleave in one Vertex: the stride is the whole struct, and each
    // offset comes from offsetof, so the layout follows the struct's fields.
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, texCoords)));
    glEnableVertexAttribArray(3);
    // Bone ids use the integer variant, so the shader receives ints rather than floats.
    glVertexAttribIPointer(3, Vertex::MAX_BONE_INFLUENCE, GL_INT, stride, at(offsetof(Vertex, boneIDs)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, Vertex::MAX_BONE_INFLUENCE, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, weights)));
    // Unbinding the vertex array keeps later buffer binds from changing this mesh's state. The
    // element buffer binding stays recorded in the array.
    glBindVertexArray(0);
    return buffers;
}

void OpenGLGpuUploader::deleteMesh(const MeshBuffers& buffers) {
    // Without a context nothing is deleted. Zero names are skipped, so a partly filled MeshBuffers
    // is accepted.
    if (!hasContext()) return;
    if (buffers.vertexArray != 0) glDeleteVertexArrays(1, &buffers.vertexArray);
    const GLuint names[] = {buffers.vertexBuffer, buffers.indexBuffer};
    for (const GLuint name : names)
        if (name != 0) glDeleteBuffers(1, &name);
}

} // namespace vexil
