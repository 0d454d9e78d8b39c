// The mesh upload against real OpenGL (Mesa under Xvfb): the vertex array describes the 64-byte
// vertex exactly, bone ids as integers, and unloading deletes the objects. Also the buffers
// filled anew every frame, which larger contents reach in pieces.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/glfw/OpenGLGpuUploader.hpp"
#include "platform/glfw/StreamedBuffer.hpp"
#include "Graphics/Vertex.hpp"

namespace {

class MeshUploadOnGL : public ::testing::Test {
protected:
    void SetUp() override {
        if (glfwInit() != GLFW_TRUE)
            GTEST_SKIP() << "no display";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(64, 64, "mesh upload", nullptr, nullptr);
        if (window == nullptr)
            GTEST_SKIP() << "no OpenGL context";
        glfwMakeContextCurrent(window);
        ASSERT_NE(gladLoadGL(glfwGetProcAddress), 0);
    }
    // GLFW stays initialised: terminating unloads Mesa's driver, and its leaks could then no
    // longer be told apart from ours by the leak checker.
    void TearDown() override {
        if (window != nullptr)
            glfwDestroyWindow(window);
    }

    GLFWwindow* window = nullptr;
};

GLint attribute(GLuint location, GLenum property) {
    GLint value = 0;
    glGetVertexAttribiv(location, property, &value);
    return value;
}

TEST_F(MeshUploadOnGL, MeshUploadDescribesTheVertexLayout) {
    std::vector<vexil::Vertex> vertices(3);
    vertices[1].boneIDs = {5, -1, -1, -1};
    const std::vector<std::uint32_t> indices{0, 1, 2};
    vexil::IGpuUploader& gpu = vexil::OpenGLGpuUploader::instance();
    const vexil::MeshBuffers buffers = gpu.uploadMesh(vertices, indices);
    ASSERT_NE(buffers.vertexArray, 0u);

    glBindVertexArray(buffers.vertexArray);
    struct Expected { GLuint location; GLint size; GLenum type; GLint integer; std::size_t offset; };
    const Expected layout[] = {{0, 3, GL_FLOAT, GL_FALSE, 0}, {1, 3, GL_FLOAT, GL_FALSE, 12}, {2, 2, GL_FLOAT, GL_FALSE, 24},
                               {3, 4, GL_INT, GL_TRUE, 32}, {4, 4, GL_FLOAT, GL_FALSE, 48}};
    for (const Expected& expected : layout) {
        SCOPED_TRACE("location " + std::to_string(expected.location));
        EXPECT_EQ(attribute(expected.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(attribute(expected.location, GL_VERTEX_ATTRIB_ARRAY_SIZE), expected.size);
        EXPECT_EQ(attribute(expected.location, GL_VERTEX_ATTRIB_ARRAY_TYPE), static_cast<GLint>(expected.type));
        EXPECT_EQ(attribute(expected.location, GL_VERTEX_ATTRIB_ARRAY_INTEGER), expected.integer);
        EXPECT_EQ(attribute(expected.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 64);
        void* offset = nullptr;
        glGetVertexAttribPointerv(expected.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(reinterpret_cast<std::size_t>(offset), expected.offset);
    }
    GLint indexBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
    EXPECT_EQ(static_cast<GLuint>(indexBuffer), buffers.indexBuffer);
    GLint64 size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 3 * 64);
    glBindVertexArray(0);

    gpu.deleteMesh(buffers);
    EXPECT_EQ(glIsVertexArray(buffers.vertexArray), GL_FALSE);
    EXPECT_EQ(glIsBuffer(buffers.vertexBuffer), GL_FALSE);
    EXPECT_EQ(glIsBuffer(buffers.indexBuffer), GL_FALSE);
}

// Sizes around the piece size and a frame's worth of batched shapes: the store ends up holding
// exactly the bytes given, and a smaller content after a larger one shrinks it again.
TEST_F(MeshUploadOnGL, StreamedBufferHoldsExactlyTheLastContent) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{8192},
                                   std::size_t{40 * 1000 + 3}, std::size_t{100}}) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::vector<unsigned char> content(size);
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<unsigned char>((i * 7 + size) % 251);
        vexil::replaceStreamedBuffer(GL_ARRAY_BUFFER, content.data(), content.size());
        GLint64 stored = 0;
        glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &stored);
        ASSERT_EQ(stored, static_cast<GLint64>(size));
        std::vector<unsigned char> back(size);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), back.data());
        EXPECT_EQ(back, content);
    }
    glDeleteBuffers(1, &buffer);
}

} // namespace
