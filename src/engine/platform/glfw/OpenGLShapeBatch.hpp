#pragma once
// Spheres, cubes and 3D lines queued by the renderer between beginShapeBatch and endShapeBatch and
// drawn at the end: all instance data goes up in one upload, then a few instanced draws, each of
// one shape, in an order (ShapeDrawOrder) that keeps every pair of shapes that may overlap on
// screen in the order they were given. The program computes every vertex exactly as the
// one-by-one path does (same model matrix, same colour values, same state), so a batch yields the
// same pixels as drawing the shapes one by one. Part of the OpenGL backend.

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

    // The single mesh of each unit shape (null: that shape is skipped, as the one-by-one path
    // skips a shape that cannot be loaded), the program and the current camera matrices.
    struct Target {
        const MeshResource* sphere{nullptr};
        const MeshResource* cube{nullptr};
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

    // A vertex array per shape reading its mesh's positions (or the line segment) and the
    // instances; rebuilt when a shape's mesh buffers change (the cache reloaded it).
    struct ShapeArray {
        std::uint32_t vao{0};
        std::uint32_t vertexBuffer{0}; // the mesh buffers it was built for
        std::uint32_t indexBuffer{0};
    };

    void createBuffers();
    void prepare(ShapeArray& array, std::uint32_t vertexBuffer, std::uint32_t indexBuffer, bool line);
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
    std::uint32_t lineBuffer_{0}; // the segment (0, 0, 0) to (1, 0, 0), each end flagged as a line
    std::uint32_t program_{0};    // the program whose uniform locations are kept
    int projectionLocation_{-1};
    int viewLocation_{-1};
};

} // namespace vexil
