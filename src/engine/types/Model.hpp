#pragma once
// A 3D model resource: one ".glb", ".gltf" or ".obj" file imported with Assimp into meshes,
// a skeleton (bone name -> id and offset), per-vertex bone weights and named clips.
// Importing needs no GPU; the meshes are uploaded as a last, separate step of loadFile.
//
// Drawing: for each mesh, bind MeshResource::VAO and draw its indices as triangles (unsigned
// 32-bit); with clips (animations not empty), use the skinning program and the bone matrices
// of the entity's Animator.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/Animation.hpp"
#include "Graphics/Resource.hpp"
#include "Graphics/BoneInfo.hpp"
#include "Graphics/MeshResource.hpp"
#include "Graphics/ModelBounds.hpp"
#include "Graphics/Vertex.hpp"
#include "types/Texture.hpp"

struct aiMaterial;
struct aiMesh;
struct aiScene;
namespace Assimp {
class Importer;
}

namespace vexil {

class ModelNew : public Resource {
public:
    // Imports the file at `path` (the cache key, kept as requested) and uploads its meshes.
    // Stops the program with the path and the importer's reason when the file cannot be imported.
    explicit ModelNew(std::string_view path);
    // A model built from a scene already in memory (generated or hand-made content); uploads too.
    ModelNew(std::string_view key, const aiScene& scene);
    ~ModelNew() override; // destroys its embedded images, clips and meshes (deleting their GPU buffers)

    // Imports `path` (zero-terminated) into meshes and clips, then uploads the meshes.
    void loadFile(std::string_view path) override;
    // Builds meshes, bone weights and clips from an imported scene, once per model. No GPU work.
    // Stops the program with sceneProblem's reason when the scene cannot become a model.
    void loadScene(const aiScene& scene);

    // Reads `file` with the post-processing every model gets (triangles, validated indices, ...);
    // null when the importer refuses it, with its reason in importer.GetErrorString(). The scene
    // belongs to the importer.
    static const aiScene* import(Assimp::Importer& importer, const std::string& file);
    // Why an imported scene cannot become a model: no root node, a face or bone weight naming a
    // vertex its mesh lacks, more bones than the animator has matrices, a material naming an
    // embedded image the file does not hold. Empty when it can.
    static std::string sceneProblem(const aiScene& scene);
    // Uploads every mesh that is not on the GPU yet.
    void uploadToGPU();

    // The first clip named exactly `clipName`, or null.
    Animation* getAnimation(std::string_view clipName) const;
    // Registers the mesh's bones and fills the vertices' four bone slots.
    void extractBoneWeightForVertices(std::vector<Vertex>& vertices, const aiMesh* mesh);
    // The id of bone `boneName`, adding it with `offset` when new. Stops the program when a
    // model would need more bones than the animator has matrices.
    int registerBone(const std::string& boneName, const glm::mat4& offset);

    // name (inherited): the path as requested
    std::vector<std::unique_ptr<MeshResource>> meshes;  // importer order; owned
    std::map<std::string, BoneInfo> boneInfoMap;        // bones that weight vertices, then clip-only bones
    int boneCounter = 0;                                // next free bone id == boneInfoMap.size()
    std::vector<std::unique_ptr<Animation>> animations; // file order; owned
    ModelBounds bounds;                                 // where the meshes' vertices can be drawn
    // The images embedded in this file, by their index ("*N"); made on first use; owned, so two
    // models never share one by an (often empty or generic) embedded file name.
    std::vector<std::unique_ptr<texture>> embeddedTextures;

private:
    // The textures of one kind of a material, in the material's order.
    std::vector<texture*> getTexturesOfMaterial(const aiMaterial& material, int type, const aiScene& scene);
    texture* embeddedTexture(std::string_view reference, const aiScene& scene);
};

} // namespace vexil
