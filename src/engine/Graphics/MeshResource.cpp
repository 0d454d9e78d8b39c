/*
 * Builds one mesh's in-memory copy from an imported aiMesh and its material, and later hands it to
 * the GPU uploader. The constructor checks the mesh, reserves room, copies vertices and face
 * indices, and reads material colours only when a material is given. loadDataToGPU may then run
 * once, and the destructor frees the GPU objects only if that upload happened. Both GPU steps go
 * through IGpuUploader::instance(), so a headless uploader serves as well as a real one.
 */
#include "Graphics/MeshResource.hpp"

#include <assimp/material.h>
#include <assimp/mesh.h>

#include "Check.hpp"
#include "Graphics/IGpuUploader.hpp"

namespace vexil {

MeshResource::MeshResource(const aiMesh* mesh, const aiMaterial* material, const std::vector<texture*>& diffuseList,
                           const std::vector<texture*>& specularList)
    : diffuseTextures{diffuseList}, specularTextures{specularList} {
    VEXIL_CHECK(mesh != nullptr, "cannot build a mesh: no mesh data");
    vertices.reserve(mesh->mNumVertices);
    // Room for three indices a face; line and point faces use fewer, so this is an upper bound,
    // and the cast keeps the product in size_t.
    indices.reserve(static_cast<std::size_t>(mesh->mNumFaces) * 3);
    processMesh(mesh);
    if (material != nullptr)
        readMaterial(material);
}

MeshResource::~MeshResource() {
    if (isOnGPU())
        IGpuUploader::instance().deleteMesh({VAO, VBO, EBO});
}

void MeshResource::processMesh(const aiMesh* mesh) {
    const bool hasNormals = mesh->mNormals != nullptr; // line and point meshes get none generated
    const aiVector3D* uvs = mesh->mTextureCoords[0];
    vertices.clear();
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        // Fields not filled below, such as the normal of a line mesh or the UVs of a mesh without
        // them, keep whatever Vertex initialises them to.
        Vertex vertex;
        vertex.position = {mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z};
        if (hasNormals)
            vertex.normal = {mesh->mNormals[i].x, mesh->mNormals[i].y, mesh->mNormals[i].z};
        if (uvs != nullptr)
            vertex.texCoords = {uvs[i].x, uvs[i].y};
        vertices.push_back(vertex);
    }
    indices.clear();
    // After sorting by primitive type every face of a mesh has the same size.
    faceSize = mesh->mNumFaces > 0 ? static_cast<int>(mesh->mFaces[0].mNumIndices) : 3;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            // Every index must name an existing vertex: a face naming vertex 12 in a 10-vertex
            // mesh fails here, and the message gives the mesh name.
            VEXIL_CHECK(face.mIndices[k] < mesh->mNumVertices,
                        "mesh '" + std::string{mesh->mName.C_Str()} + "': face " + std::to_string(f) +
                            " names vertex " + std::to_string(face.mIndices[k]) + " of " +
                            std::to_string(mesh->mNumVertices));
            indices.push_back(face.mIndices[k]);
        }
    }
}

void MeshResource::readMaterial(const aiMaterial* material) {
    const auto readColour = [material](const char* key, unsigned type, unsigned index, glm::vec3& out) {
        aiColor4D colour;
        // A colour the material lacks leaves the field as it was (0 from construction); the alpha
        // channel is dropped.
        if (material->Get(key, type, index, colour) == AI_SUCCESS)
            out = {colour.r, colour.g, colour.b};
    };
    readColour(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    readColour(AI_MATKEY_COLOR_SPECULAR, specular);
    readColour(AI_MATKEY_COLOR_AMBIENT, ambient);
    float value = 0.0f;
    if (material->Get(AI_MATKEY_SHININESS, value) == AI_SUCCESS)
        shininess = value;
}

void MeshResource::loadDataToGPU() {
    // Checked first because a second upload would overwrite VAO, VBO and EBO without deleting the
    // earlier objects.
    VEXIL_CHECK(!isOnGPU(), "a mesh is uploaded once");
    const MeshBuffers buffers = IGpuUploader::instance().uploadMesh(vertices, indices);
    VAO = buffers.vertexArray;
    VBO = buffers.vertexBuffer;
    EBO = buffers.indexBuffer;
}

} // namespace vexil
