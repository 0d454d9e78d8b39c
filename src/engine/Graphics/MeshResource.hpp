#pragma once
// One mesh of a model: its vertices and indices in memory, its material, and the GPU objects
// they were uploaded to. Importing fills the memory side without any GPU; uploading is a
// separate step (loadDataToGPU) so that models can be imported and inspected headless.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "Graphics/Vertex.hpp"

struct aiMesh;
struct aiMaterial;

namespace vexil {

class texture;

class MeshResource {
public:
    // Copies the texture lists, reads the mesh's vertices, indices and material colours. No GPU work.
    MeshResource(const aiMesh* mesh, const aiMaterial* material,
                 const std::vector<texture*>& diffuse, const std::vector<texture*>& specular);
    ~MeshResource(); // deletes the GPU objects if they were uploaded

    MeshResource(const MeshResource&) = delete;
    MeshResource& operator=(const MeshResource&) = delete;

    // Fills vertices and indices from the mesh; bone slots start free.
    void processMesh(const aiMesh* mesh);
    // Creates the vertex array and both buffers from vertices and indices. Once per mesh.
    void loadDataToGPU();
    bool isOnGPU() const { return VAO != 0; }

    std::uint32_t VAO = 0; // vertex array object; 0 until uploaded
    std::uint32_t VBO = 0; // vertex buffer; 0 until uploaded
    std::uint32_t EBO = 0; // index buffer; 0 until uploaded
    std::vector<Vertex> vertices;      // one per imported vertex
    std::vector<std::uint32_t> indices; // face after face
    // Indices per face: 3 for triangles; 2 or 1 for the line and point meshes some files carry
    // (they have no normals, and a triangle program must not draw them).
    int faceSize = 3;
    glm::vec3 ambient{0.0f};  // material colours, 0 when the material has none
    glm::vec3 diffuse{0.0f};
    glm::vec3 specular{0.0f};
    float shininess = 0.0f;
    std::vector<texture*> diffuseTextures;  // not owned: the resource cache owns textures
    std::vector<texture*> specularTextures; // not owned

private:
    void readMaterial(const aiMaterial* material);
};

} // namespace vexil
