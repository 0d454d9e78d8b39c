/*
 * Collects spheres, cubes and lines between begin and flush as per-instance origin, extent and
 * colour records, then draws them with few instanced calls. flush creates the shared buffers once
 * and prepares a vertex array per shape kind. It then projects each instance to screen bounds and
 * lets ShapeDrawOrder group them into same-kind runs that keep overlapping shapes in order. The
 * instances are uploaded once in that order, with one draw per run. release deletes the GL
 * objects, and flush makes them again on its next use.
 */
#include "platform/glfw/OpenGLShapeBatch.hpp"

#include <glad/gl.h>

#include <array>
#include <cstdint>

#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Graphics/MeshResource.hpp"
#include "Graphics/ShaderResource.hpp"
#include "platform/glfw/StreamedBuffer.hpp"
#include "Graphics/Vertex.hpp"

namespace vexil {

namespace {

constexpr GLuint POSITION = 0;
constexpr GLuint LINE_FLAG = 1; // left disabled for the shapes: the generic value 0 reads "not a line"
constexpr GLuint INSTANCE_ORIGIN = 5;
constexpr GLuint INSTANCE_EXTENT = 6;
constexpr GLuint INSTANCE_COLOUR = 7;

const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

// The same division the one-by-one path's colour uniform makes.
float channel(std::uint8_t value) { return static_cast<float>(value) / 255.0f; }

// The Shape value indexes arrays_, drawable and the unit corner table in flush. These all take
// Sphere as 0, Cube as 1 and Line as 2.
std::size_t indexOf(OpenGLShapeBatch::Shape shape) { return static_cast<std::size_t>(shape); }

// The corners of the box from `low` to `high`.
std::array<glm::vec3, 8> boxCorners(glm::vec3 low, glm::vec3 high) {
    std::array<glm::vec3, 8> corners{};
    for (std::size_t i = 0; i < 8; ++i)
        corners[i] = {(i & 1u) != 0 ? high.x : low.x, (i & 2u) != 0 ? high.y : low.y, (i & 4u) != 0 ? high.z : low.z};
    return corners;
}

// The corners of the box the mesh's positions fill, in its own space.
std::array<glm::vec3, 8> cornersOf(const MeshResource* mesh) {
    glm::vec3 low{0.0f}, high{0.0f};
    // A null or empty mesh leaves each corner at the origin.
    if (mesh != nullptr && !mesh->vertices.empty()) {
        low = high = mesh->vertices.front().position;
        for (const Vertex& v : mesh->vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
    }
    return boxCorners(low, high);
}

} // namespace

void OpenGLShapeBatch::begin() {
    active_ = true;
    instances_.clear();
    shapes_.clear();
}

void OpenGLShapeBatch::add(Shape shape, const vec3D<float>& origin, const vec3D<float>& extent, const color& colour) {
    instances_.push_back({{origin.x, origin.y, origin.z},
                          {extent.x, extent.y, extent.z},
                          {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)}});
    // instances_ and shapes_ run in parallel: entry i of each describes the same shape.
    shapes_.push_back(static_cast<std::uint8_t>(shape));
}

void OpenGLShapeBatch::createBuffers() {
    // The three buffers are made together, so a nonzero instance buffer means this has run since
    // the last release.
    if (instanceBuffer_ != 0) return;
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &lineBuffer_);
    // Two vertices, each holding x, y, z and a line flag of 1, so the line array steps 4 floats
    // per vertex.
    const float segment[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, line flag
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(segment), segment, GL_STATIC_DRAW);
    glGenBuffers(1, &squareBuffer_);
    const float square[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f}; // counter-clockwise as seen
    glBindBuffer(GL_ARRAY_BUFFER, squareBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(square), square, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLShapeBatch::prepare(ShapeArray& array, Shape shape, std::uint32_t vertexBuffer, std::uint32_t indexBuffer) {
    // A cached array is reused unless it points at other buffers, such as a cube mesh whose VBO or
    // EBO changed. Only then is its layout recorded again.
    if (array.vao != 0 && array.vertexBuffer == vertexBuffer && array.indexBuffer == indexBuffer) return;
    if (array.vao == 0) glGenVertexArrays(1, &array.vao);
    array.vertexBuffer = vertexBuffer;
    array.indexBuffer = indexBuffer;
    glBindVertexArray(array.vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(POSITION);
    if (shape == Shape::Line) {
        glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, 4 * sizeof(float), byteOffset(0));
        glEnableVertexAttribArray(LINE_FLAG);
        glVertexAttribPointer(LINE_FLAG, 1, GL_FLOAT, GL_FALSE, 4 * sizeof(float), byteOffset(3 * sizeof(float)));
    } else if (shape == Shape::Sphere) {
        glVertexAttribPointer(POSITION, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), byteOffset(0));
    } else {
        // Cube meshes use the Vertex layout, of which only the position is read. The index buffer
        // bound here is stored in the vertex array.
        glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), byteOffset(offsetof(Vertex, position)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    }
    for (const GLuint location : {INSTANCE_ORIGIN, INSTANCE_EXTENT, INSTANCE_COLOUR}) {
        glEnableVertexAttribArray(location);
        // Divisor 1 moves origin, extent and colour forward once per instance rather than once per
        // vertex.
        glVertexAttribDivisor(location, 1);
    }
    // Instance pointers start at 0 here. With base-instance draws they stay there, and each draw
    // names its run's first instance instead.
    pointInstancesAt(0);
    glBindVertexArray(0);
}

void OpenGLShapeBatch::pointInstancesAt(std::size_t first) const {
    // Offsetting by first skips that many records, so first 10 starts reading 10 *
    // sizeof(Instance) bytes into the buffer.
    const std::size_t base = first * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glVertexAttribPointer(INSTANCE_ORIGIN, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(base + offsetof(Instance, origin)));
    glVertexAttribPointer(INSTANCE_EXTENT, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(base + offsetof(Instance, extent)));
    glVertexAttribPointer(INSTANCE_COLOUR, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(base + offsetof(Instance, colour)));
}

void OpenGLShapeBatch::bindRun(const ShapeArray& array, std::size_t first, bool baseInstance) const {
    glBindVertexArray(array.vao);
    // Without base-instance draws, the run's start is set by moving the pointers stored in this
    // vertex array. The next run moves them again.
    if (!baseInstance) pointInstancesAt(first);
}

void OpenGLShapeBatch::use(ProgramSlots& slots, const ShaderResource& program, const glm::mat4& projection, const glm::mat4& view) {
    // Locations are looked up only when a slot meets a new program id, while the matrices are sent
    // on each call.
    if (program.programId != slots.program) {
        slots.program = program.programId;
        slots.projection = glGetUniformLocation(slots.program, "projection");
        slots.view = glGetUniformLocation(slots.program, "view");
    }
    glUseProgram(slots.program);
    glUniformMatrix4fv(slots.projection, 1, GL_FALSE, glm::value_ptr(projection));
    glUniformMatrix4fv(slots.view, 1, GL_FALSE, glm::value_ptr(view));
}

void OpenGLShapeBatch::flush(const Target& target) {
    // The batch ends even when nothing is drawn, and recorded instances stay until the next begin.
    active_ = false;
    if (instances_.empty() || target.program == nullptr) return;
    createBuffers();

    const MeshResource* cube = target.cube;
    // Spheres need their program, and cubes need an uploaded, indexed mesh. Runs of a kind that
    // cannot draw are skipped, while lines can always draw.
    bool drawable[3] = {target.sphereProgram != nullptr, cube != nullptr && cube->isOnGPU() && !cube->indices.empty(), true};
    if (drawable[indexOf(Shape::Sphere)]) prepare(arrays_[indexOf(Shape::Sphere)], Shape::Sphere, squareBuffer_, 0);
    if (drawable[indexOf(Shape::Cube)]) prepare(arrays_[indexOf(Shape::Cube)], Shape::Cube, cube->VBO, cube->EBO);
    prepare(arrays_[indexOf(Shape::Line)], Shape::Line, lineBuffer_, 0);

    // Where each instance can show on screen, then the fewest draws that keep overlapping ones in order.
    const glm::mat4 clip = target.projection * target.view;
    // Spheres use the unit box from -1 to 1, and cubes use the mesh's own box. Each box is scaled
    // by extent and moved by origin. For example, origin (2, 0, 0) with extent 0.5 on each axis
    // gives a box from (1.5, -0.5, -0.5) to (2.5, 0.5, 0.5).
    const std::array<glm::vec3, 8> unitCorners[2] = {boxCorners(glm::vec3{-1.0f}, glm::vec3{1.0f}), cornersOf(cube)};
    bounds_.resize(instances_.size());
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        const Instance& instance = instances_[i];
        const glm::vec3 origin{instance.origin[0], instance.origin[1], instance.origin[2]};
        const glm::vec3 extent{instance.extent[0], instance.extent[1], instance.extent[2]};
        if (static_cast<Shape>(shapes_[i]) == Shape::Line) {
            // A line's origin and extent are its two ends, so only those two points are projected.
            const glm::vec3 ends[2] = {origin, extent};
            bounds_[i] = ShapeDrawOrder::project(clip, ends);
            continue;
        }
        std::array<glm::vec3, 8> corners = unitCorners[shapes_[i]];
        for (glm::vec3& corner : corners) corner = origin + extent * corner;
        bounds_[i] = ShapeDrawOrder::project(clip, corners);
    }
    // 3 is the number of shape kinds. order() then lists instance indices in draw order, and
    // ordered_ copies the instances into that order.
    drawOrder_.arrange(shapes_, bounds_, 3);
    ordered_.resize(instances_.size());
    for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i] = instances_[drawOrder_.order()[i]];

    // The one upload of the frame's instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    replaceStreamedBuffer(GL_ARRAY_BUFFER, ordered_.data(), ordered_.size() * sizeof(Instance));

    // glad sets this flag when the context offers OpenGL 4.2, which brings the base-instance
    // draws.
    const bool baseInstance = GLAD_GL_VERSION_4_2 != 0;
    const ShaderResource* current = nullptr;
    drawsOfLastFlush_ = 0;
    for (const ShapeDrawOrder::Draw& draw : drawOrder_.draws()) {
        const auto shapeKind = static_cast<Shape>(draw.kind);
        const std::size_t shape = indexOf(shapeKind);
        if (!drawable[shape]) continue;
        const bool sphere = shapeKind == Shape::Sphere;
        const ShaderResource* program = sphere ? target.sphereProgram : target.program;
        if (program != current) {
            use(sphere ? sphereSlots_ : shapeSlots_, *program, target.projection, target.view);
            current = program;
        }
        bindRun(arrays_[shape], draw.first, baseInstance);
        ++drawsOfLastFlush_;
        const auto count = static_cast<GLsizei>(draw.count);
        // Without base instances, the pointers already start at the run, so the draw counts from
        // instance 0.
        const auto first = static_cast<GLuint>(baseInstance ? draw.first : 0);
        if (shapeKind != Shape::Cube) {
            // A sphere is a 4-vertex strip over the square, and a line is the 2 vertices of the
            // segment.
            const GLenum mode = sphere ? GL_TRIANGLE_STRIP : GL_LINES;
            const GLsizei vertices = sphere ? 4 : 2;
            if (baseInstance) glDrawArraysInstancedBaseInstance(mode, 0, vertices, count, first);
            else glDrawArraysInstanced(mode, 0, vertices, count);
            continue;
        }
        const auto indices = static_cast<GLsizei>(cube->indices.size());
        if (baseInstance) glDrawElementsInstancedBaseInstance(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count, first);
        else glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLShapeBatch::release() {
    for (ShapeArray& array : arrays_) {
        // Each array is reset so the next prepare generates a new vertex array.
        if (array.vao != 0) glDeleteVertexArrays(1, &array.vao);
        array = ShapeArray{};
    }
    if (instanceBuffer_ == 0) return;
    const GLuint buffers[] = {instanceBuffer_, lineBuffer_, squareBuffer_};
    glDeleteBuffers(3, buffers);
    instanceBuffer_ = lineBuffer_ = squareBuffer_ = 0;
    shapeSlots_ = sphereSlots_ = ProgramSlots{};
}

} // namespace vexil
