#pragma once
// Spheres, cubes and 3D lines queued by the renderer between beginShapeBatch and endShapeBatch and
// drawn at the end: all instance data goes up in one upload, then a few instanced draws, each of
// one shape, in an order (ShapeDrawOrder) that keeps every pair of shapes that may overlap on
// screen in the order they were given. Cubes and lines are computed exactly as the basic program
// draws them one by one. Spheres are flat-tinted discs: each is a camera-facing square whose
// program keeps the pixels whose ray meets the sphere (the renderer draws a lone sphere the same
// way), so the software rasteriser sets up two triangles a sphere instead of a mesh's hundreds.
// The rays start at the eye, so spheres need the perspective camera of a 3D view.
// Part of the OpenGL backend.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "Graphics/ShapeDrawOrder.hpp"
#include "color.hpp"
#include "vec3D.hpp"

namespace vexil {

class MeshResource;
class ShaderResource;

class OpenGLShapeBatch {
public:
    enum class Shape : std::uint8_t { Sphere, Cube, Line };

    // Starts queueing; whatever an unfinished batch held is dropped.
    void begin();
    bool active() const { return active_; }
    // Queues a unit sphere or cube scaled by `extent` at `origin`, or a line from `origin` to `extent`.
    void add(Shape shape, const vec3D<float>& origin, const vec3D<float>& extent, const color& colour);
    std::size_t size() const { return instances_.size(); }
    // Instanced draws the last flush made.
    std::size_t drawsOfLastFlush() const { return drawsOfLastFlush_; }

    // The single mesh of the unit cube (null: cubes are skipped, as the one-by-one path skips a
    // shape that cannot be loaded), the programs (the spheres', and the cubes' and lines') and
    // the current camera matrices.
    struct Target {
        const MeshResource* cube{nullptr};
        const ShaderResource* sphereProgram{nullptr};
        const ShaderResource* program{nullptr};
        glm::mat4 projection{1.0f};
        glm::mat4 view{1.0f};
    };
    // Draws everything queued, in order, and ends the batch. Leaves the renderer's draw state to
    // be restored by the caller.
    void flush(const Target& target);
    // Deletes the GL objects; call while the context is current (closing the window).
    void release();

private:
    struct Instance {
        float origin[3];
        float extent[3];
        float colour[4];
    };

    // A vertex array per shape reading its vertices (the cube mesh's positions, the sphere's
    // square or the line segment) and the instances; rebuilt when the vertex buffers change (the
    // cache reloaded the cube).
    struct ShapeArray {
        std::uint32_t vao{0};
        std::uint32_t vertexBuffer{0}; // the mesh buffers it was built for
        std::uint32_t indexBuffer{0};
    };

    // The uniform locations of one program, found again when the program changes.
    struct ProgramSlots {
        std::uint32_t program{0};
        int projection{-1};
        int view{-1};
    };

    void createBuffers();
    void prepare(ShapeArray& array, Shape shape, std::uint32_t vertexBuffer, std::uint32_t indexBuffer);
    // Selects the program and gives it the camera matrices.
    static void use(ProgramSlots& slots, const ShaderResource& program, const glm::mat4& projection, const glm::mat4& view);
    // Points the instance attributes of the bound vertex array at instance `first`.
    void pointInstancesAt(std::size_t first) const;
    // Binds the run's vertex array and makes its instances start at the run's first (by the base
    // instance where GL 4.2 offers it, else by moving the attribute pointers).
    void bindRun(const ShapeArray& array, std::size_t first, bool baseInstance) const;

    bool active_{false};
    std::vector<Instance> instances_;
    std::vector<std::uint8_t> shapes_;             // the Shape of each instance
    std::vector<ShapeDrawOrder::Bounds> bounds_;   // each instance's screen rectangle
    std::vector<Instance> ordered_;                // the instances in drawing order
    ShapeDrawOrder drawOrder_;
    std::size_t drawsOfLastFlush_{0};
    ShapeArray arrays_[3];      // by Shape
    std::uint32_t instanceBuffer_{0};
    std::uint32_t lineBuffer_{0};   // the segment (0, 0, 0) to (1, 0, 0), each end flagged as a line
    std::uint32_t squareBuffer_{0}; // the corners (+-1, +-1) of a sphere's square, as a strip
    ProgramSlots shapeSlots_;
    ProgramSlots sphereSlots_;
};

} // namespace vexil
