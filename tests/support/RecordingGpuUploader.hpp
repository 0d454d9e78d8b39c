/*
 * Hands out names from one counter shared by textures, programs and meshes, starting at 1, so 0,
 * which every delete ignores, is never a live name. Each upload or build appends a record and adds
 * the name to its live set, and each delete takes it out again, so a test can compare what was
 * made with what was freed.
 */
#pragma once
// A GPU uploader for headless tests: hands out fresh names and remembers what was uploaded
// and deleted, without touching OpenGL. Install it with
//   RecordingGpuUploader gpu; vexil::ScopedService<vexil::IGpuUploader> seam{gpu};

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Graphics/IGpuUploader.hpp"

class RecordingGpuUploader final : public vexil::IGpuUploader {
public:
    struct Upload {
        std::uint32_t id;
        int width;
        int height;
        std::vector<std::uint8_t> firstPixel; // RGBA of the top-left pixel
        vexil::Mipmaps mipmaps;
    };
    struct MeshUpload {
        std::uint32_t vertexArray;
        std::size_t vertexCount;
        std::size_t indexCount;
    };
    struct Program {
        std::uint32_t id;
        std::string vertexSource;
        std::string fragmentSource;
    };

    std::uint32_t uploadTexture(const std::uint8_t* rgba, int width, int height, vexil::Mipmaps mipmaps) override {
        const std::uint32_t id = nextId++;
        // Copies only the first four bytes, so rgba must hold at least one pixel.
        uploads.push_back({id, width, height, std::vector<std::uint8_t>(rgba, rgba + 4), mipmaps});
        liveTextures.insert(id);
        return id;
    }
    void deleteTexture(std::uint32_t textureId) override {
        if (textureId == 0) return;
        // Recorded even for a name never handed out, and repeated deletes are kept as repeats.
        deletedTextures.push_back(textureId);
        liveTextures.erase(textureId);
    }
    vexil::ProgramBuild buildProgram(std::string_view vertexSource, std::string_view fragmentSource) override {
        const std::uint32_t id = nextId++;
        programs.push_back({id, std::string{vertexSource}, std::string{fragmentSource}});
        liveProgramIds.insert(id);
        // The program counts as live whether or not linking is scripted to fail.
        return {id, linkSucceeds, linkSucceeds ? "" : "fragment shader does not compile: scripted failure\n"};
    }
    void deleteProgram(std::uint32_t programId) override {
        if (programId != 0) liveProgramIds.erase(programId);
    }
    vexil::MeshBuffers uploadMesh(std::span<const vexil::Vertex> vertices,
                                  std::span<const std::uint32_t> indices) override {
        // Takes three consecutive names: with nextId at 4 the buffers are 4, 5 and 6 and the next
        // name is 7. Only the vertex array is tracked.
        const vexil::MeshBuffers buffers{nextId, nextId + 1, nextId + 2};
        nextId += 3;
        meshes.push_back({buffers.vertexArray, vertices.size(), indices.size()});
        liveMeshes.insert(buffers.vertexArray);
        return buffers;
    }
    void deleteMesh(const vexil::MeshBuffers& buffers) override {
        if (buffers.vertexArray != 0) liveMeshes.erase(buffers.vertexArray);
    }

    bool linkSucceeds = true; // what buildProgram reports
    std::vector<Upload> uploads;
    std::vector<std::uint32_t> deletedTextures;
    std::set<std::uint32_t> liveTextures;
    std::vector<Program> programs;
    std::set<std::uint32_t> liveProgramIds;
    std::vector<MeshUpload> meshes;
    std::set<std::uint32_t> liveMeshes; // vertex arrays not deleted yet

private:
    std::uint32_t nextId = 1;
};
