/*
 * Collects cubes, spheres and lines between begin and flush and draws them with a few instanced
 * calls. add stores one instance record and the shape kind in parallel lists. flush groups
 * consecutive equal kinds into runs and uploads all records once. For each run it points the
 * per-instance attributes at that run's first record, then draws the cube or sphere mesh, or a
 * unit segment for lines. The vertex array and buffers are made by the first flush with work and
 * live until release.
 */
#include "Graphics/OpenGLShapeBatch.hpp"

#include <glad/gl.h>

#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

#include "Graphics/MeshResource.hpp"
#include "Graphics/ShaderResource.hpp"
#include "Graphics/Vertex.hpp"

namespace vexil {

namespace {

// The program in Target must use these locations: 0 for the per-vertex position, and 5 to 7 for
// attributes that advance once per instance.
constexpr GLuint POSITION = 0;
constexpr GLuint INSTANCE_ORIGIN = 5;
constexpr GLuint INSTANCE_EXTENT = 6;
constexpr GLuint INSTANCE_COLOUR = 7;

// OpenGL takes buffer offsets through pointer arguments; this turns a byte count into one.
const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

// The same division the one-by-one path's colour uniform makes.
float channel(std::uint8_t value) { return static_cast<float>(value) / 255.0f; }

} // namespace

void OpenGLShapeBatch::begin() {
    active_ = true;
    instances_.clear();
    shapes_.clear();
}

// Colour channels become 0..1 floats: 255 gives 1.0 and 128 gives about 0.502.
void OpenGLShapeBatch::add(Shape shape, const vec3D<float>& origin, const vec3D<float>& extent, const color& colour) {
    instances_.push_back({{origin.x, origin.y, origin.z},
                          {extent.x, extent.y, extent.z},
                          {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)}});
    shapes_.push_back(shape);
}

void OpenGLShapeBatch::createObjects() {
    // A nonzero vao_ marks the objects as made. release sets it back to 0, so the next flush makes
    // them again.
    if (vao_ != 0) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &lineBuffer_);
    const float segment[] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(segment), segment, GL_STATIC_DRAW);
    glBindVertexArray(vao_);
    // Divisor 1 makes these attributes step once per instance. Their pointers are set per run by
    // pointInstancesAt, not here.
    for (const GLuint location : {INSTANCE_ORIGIN, INSTANCE_EXTENT, INSTANCE_COLOUR}) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glEnableVertexAttribArray(POSITION);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLShapeBatch::pointInstancesAt(std::size_t first) const {
    // The instanced draws used here take no base instance, so the run's start is folded into the
    // pointer offset: with first = 3, the draw's instance 0 reads instances_[3].
    const std::size_t base = first * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glVertexAttribPointer(INSTANCE_ORIGIN, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(base + offsetof(Instance, origin)));
    glVertexAttribPointer(INSTANCE_EXTENT, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(base + offsetof(Instance, extent)));
    glVertexAttribPointer(INSTANCE_COLOUR, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(base + offsetof(Instance, colour)));
}

void OpenGLShapeBatch::bindShape(const MeshResource& mesh, std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, mesh.VBO);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), byteOffset(offsetof(Vertex, position)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.EBO);
    pointInstancesAt(first);
}

void OpenGLShapeBatch::bindLine(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), byteOffset(0));
    pointInstancesAt(first);
}

void OpenGLShapeBatch::flush(const Target& target) {
    active_ = false;
    // active_ is cleared even when nothing is drawn, and the instances stay until the next begin.
    if (instances_.empty() || target.program == nullptr) return;
    createObjects();

    runs_.clear();
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        // Only neighbouring equal shapes share a run. Cube, Cube, Line, Cube gives (Cube, 0, 2),
        // (Line, 2, 1) and (Cube, 3, 1): three draws.
        if (runs_.empty() || runs_.back().shape != shapes_[i]) runs_.push_back({shapes_[i], i, 0});
        ++runs_.back().count;
    }

    // The one upload of the frame's instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);

    const GLuint program = target.program->programId;
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, glm::value_ptr(target.projection));
    glUniformMatrix4fv(glGetUniformLocation(program, "view"), 1, GL_FALSE, glm::value_ptr(target.view));
    // If the program has no "lines" uniform this is -1, and OpenGL ignores glUniform1i at -1.
    const GLint linesLocation = glGetUniformLocation(program, "lines");
    glBindVertexArray(vao_);

    for (const Run& run : runs_) {
        const auto count = static_cast<GLsizei>(run.count);
        if (run.shape == Shape::Line) {
            glUniform1i(linesLocation, 1);
            bindLine(run.first);
            glDrawArraysInstanced(GL_LINES, 0, 2, count);
            continue;
        }
        // Any shape that is not a line or a sphere uses the cube mesh. A run whose mesh is absent,
        // not on the GPU or has no indices is skipped without a message.
        const MeshResource* mesh = run.shape == Shape::Sphere ? target.sphere : target.cube;
        if (mesh == nullptr || !mesh->isOnGPU() || mesh->indices.empty()) continue;
        glUniform1i(linesLocation, 0);
        bindShape(*mesh, run.first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr, count);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLShapeBatch::release() {
    if (vao_ == 0) return;
    glDeleteVertexArrays(1, &vao_);
    const GLuint buffers[] = {instanceBuffer_, lineBuffer_};
    glDeleteBuffers(2, buffers);
    // Handles return to 0 so that createObjects builds them anew.
    vao_ = instanceBuffer_ = lineBuffer_ = 0;
}

} // namespace vexil
