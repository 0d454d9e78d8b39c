/*
 * Turns a model file or an in-memory Assimp scene into meshes, bone weights, clips and bounds,
 * then uploads the meshes. sceneProblem checks the whole scene before anything is built, so
 * loadScene never starts on a scene it would have to abandon halfway. Each mesh becomes a
 * MeshResource with its diffuse and specular textures; unskinned meshes also get the root
 * transform. Bone ids come from registerBone in first-seen order. Textures are either embedded
 * images referenced as "*N", decoded once and owned by this model, or file names under the
 * content's model texture folder loaded through the resource cache.
 */
#include "types/Model.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <set>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Check.hpp"
#include "EngineContent.hpp"
#include "Graphics/AssimpMath.hpp"
#include "Graphics/ResourceManager.hpp"

namespace vexil {

namespace {

// RemoveComponent strips whatever AI_CONFIG_PP_RVC_FLAGS names; import sets that property to
// lights and cameras just before reading.
constexpr unsigned IMPORT_FLAGS = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                  aiProcess_Triangulate | aiProcess_RemoveComponent | aiProcess_GenNormals |
                                  aiProcess_SplitLargeMeshes | aiProcess_PopulateArmatureData |
                                  aiProcess_SortByPType | aiProcess_OptimizeMeshes | aiProcess_OptimizeGraph |
                                  aiProcess_FlipUVs |
                                  // Rejects indices and weights that point outside their mesh, with a reason.
                                  aiProcess_ValidateDataStructure;

// The embedded image that a material reference "*N" names: N when the file holds it.
std::optional<unsigned> embeddedIndex(std::string_view reference, const aiScene& scene) {
    // Takes everything after the first '*'. For "*3" the digits are "3", and the index is 3 when
    // the file embeds at least four images.
    const std::string_view digits = reference.substr(reference.find('*') + 1);
    unsigned index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Refuses an empty or non-numeric tail, trailing characters as in "*3a", a value too large for
    // unsigned, and an index past the embedded images.
    if (error != std::errc{} || end != digits.data() + digits.size() || index >= scene.mNumTextures)
        return std::nullopt;
    return index;
}

// These are the only texture kinds loadScene reads, so sceneProblem checks these and no others.
constexpr aiTextureType TEXTURE_KINDS_READ[] = {aiTextureType_DIFFUSE, aiTextureType_SPECULAR};

} // namespace

const aiScene* ModelNew::import(Assimp::Importer& importer, const std::string& file) {
    // The property is set on the importer before ReadFile, because the RemoveComponent step reads
    // it during post-processing.
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_LIGHTS | aiComponent_CAMERAS);
    return importer.ReadFile(file, IMPORT_FLAGS);
}

// The checks run in order and the first problem found is returned, so one bad file reports one
// reason.
std::string ModelNew::sceneProblem(const aiScene& scene) {
    if (scene.mRootNode == nullptr) return "the file has no root node";
    // Bones that weight vertices and nodes that clips animate share the animator's matrices; they
    // get their ids in this order.
    std::set<std::string> bones;
    // Holds the name of the first distinct bone past the limit, used only in the message.
    std::string beyond;
    const auto count = [&](const aiString& bone) {
        // insert().second is true only for a new name, so a bone shared by several meshes and
        // clips counts once. If MAX_BONES were 4, the fifth distinct name would be recorded.
        if (bones.insert(bone.C_Str()).second && bones.size() == static_cast<std::size_t>(MAX_BONES) + 1)
            beyond = bone.C_Str();
    };
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        for (unsigned b = 0; b < scene.mMeshes[m]->mNumBones; ++b) count(scene.mMeshes[m]->mBones[b]->mName);
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        for (unsigned c = 0; c < scene.mAnimations[a]->mNumChannels; ++c)
            count(scene.mAnimations[a]->mChannels[c]->mNodeName);
    if (bones.size() > static_cast<std::size_t>(MAX_BONES))
        return "bone '" + beyond + "' would get id " + std::to_string(MAX_BONES) + ", but a model has at most " +
               std::to_string(MAX_BONES) + " bones";
    // The importer validates indices before its later steps run, and a malformed file can come
    // out of them with a face or weight pointing past its mesh.
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        // Each index is compared with its own mesh's vertex count; in a mesh of 3 vertices, index
        // 3 is already out of range.
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k)
                if (mesh.mFaces[f].mIndices[k] >= mesh.mNumVertices)
                    return "mesh '" + std::string{mesh.mName.C_Str()} + "': face " + std::to_string(f) +
                           " names vertex " + std::to_string(mesh.mFaces[f].mIndices[k]) + " of " +
                           std::to_string(mesh.mNumVertices);
        for (unsigned b = 0; b < mesh.mNumBones; ++b)
            for (unsigned w = 0; w < mesh.mBones[b]->mNumWeights; ++w)
                if (mesh.mBones[b]->mWeights[w].mVertexId >= mesh.mNumVertices)
                    return "bone '" + std::string{mesh.mBones[b]->mName.C_Str()} + "' weights vertex " +
                           std::to_string(mesh.mBones[b]->mWeights[w].mVertexId) + " of a mesh of " +
                           std::to_string(mesh.mNumVertices) + " vertices";
    }
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        const aiMaterial& material = *scene.mMaterials[m];
        for (const aiTextureType kind : TEXTURE_KINDS_READ) {
            for (unsigned i = 0; i < material.GetTextureCount(kind); ++i) {
                aiString reference;
                // An unreadable texture slot is skipped here, just as getTexturesOfMaterial skips
                // it.
                if (material.GetTexture(kind, i, &reference) != AI_SUCCESS) continue;
                const std::string_view path{reference.C_Str()};
                // Only references containing '*' are embedded images; the other references are
                // file names and are not checked here.
                if (path.find('*') != std::string_view::npos && !embeddedIndex(path, scene))
                    return "material texture '" + std::string{path} + "' names no embedded image (the file embeds " +
                           std::to_string(scene.mNumTextures) + ")";
            }
        }
    }
    // An empty string means the scene can become a model.
    return {};
}

ModelNew::ModelNew(std::string_view path) : Resource{path} { loadFile(path); }

// No file is read; the key only becomes the resource's name.
ModelNew::ModelNew(std::string_view key, const aiScene& scene) : Resource{key} {
    loadScene(scene);
    uploadToGPU();
}

ModelNew::~ModelNew() = default;

// type carries an aiTextureType as an int and is cast back here.
std::vector<texture*> ModelNew::getTexturesOfMaterial(const aiMaterial& material, int type, const aiScene& scene) {
    const auto kind = static_cast<aiTextureType>(type);
    std::vector<texture*> textures;
    for (unsigned i = 0; i < material.GetTextureCount(kind); ++i) {
        aiString reference;
        if (material.GetTexture(kind, i, &reference) != AI_SUCCESS)
            continue;
        const std::string_view path{reference.C_Str()};
        if (path.find('*') != std::string_view::npos) {
            // An image that does not decode is left out: the mesh then shows its material colours.
            if (texture* picture = embeddedTexture(path, scene); picture->id() != 0)
                textures.push_back(picture);
            continue;
        }
        // Non-embedded references are taken as relative to the content's model texture folder.
        const std::string file = EngineContent::current().modelTextureFolder + std::string{path};
        // Other extensions are not images the cache loads; they add nothing, and load nothing: a
        // model named here would be loaded for no use (and the model's own file without end).
        if (!ResourceManager::isImageFile(file)) continue;
        // dynamic_cast leaves out a cached resource of another type under that key instead of
        // treating it as a texture.
        if (auto* picture = dynamic_cast<texture*>(ResourceManager::instance().getResource(file)))
            textures.push_back(picture);
    }
    return textures;
}

texture* ModelNew::embeddedTexture(std::string_view reference, const aiScene& scene) {
    // "*N": the N-th image embedded in the file (sceneProblem has refused any other reference).
    const std::optional<unsigned> found = embeddedIndex(reference, scene);
    VEXIL_CHECK(found.has_value(), "cannot load " + name + ": material texture '" + std::string{reference} +
                                       "' names no embedded image, yet the scene was accepted");
    const unsigned index = *found;
    // The vector is sized once to the file's image count so that any accepted index fits; later
    // calls find it large enough already.
    if (embeddedTextures.size() < scene.mNumTextures)
        embeddedTextures.resize(scene.mNumTextures);
    // Each image is decoded on its first use only, and later references to the same index share
    // it.
    if (embeddedTextures[index] == nullptr)
        embeddedTextures[index] = std::make_unique<texture>(scene.mTextures[index]);
    return embeddedTextures[index].get();
}

void ModelNew::loadFile(std::string_view path) {
    const std::string file{path};
    // This check runs before the importer, so a missing file gets this message instead of the
    // importer's error.
    VEXIL_CONTENT_CHECK(std::filesystem::is_regular_file(file), "cannot load " + file + ": file not found");

    // The importer owns the scene and is destroyed when this function returns, after loadScene and
    // uploadToGPU have both run.
    Assimp::Importer importer;
    const aiScene* scene = import(importer, file);
    VEXIL_CONTENT_CHECK(scene != nullptr, "cannot load " + file + ": " + importer.GetErrorString());
    loadScene(*scene);
    uploadToGPU();
}

void ModelNew::loadScene(const aiScene& scene) {
    // Loading a second scene would append its meshes and clips to the first and keep counting bone
    // ids from where the first stopped.
    VEXIL_CHECK(meshes.empty() && animations.empty(), "cannot load " + name + " twice into one model");
    const std::string problem = sceneProblem(scene);
    VEXIL_CONTENT_CHECK(problem.empty(), "cannot load " + name + ": " + problem);
    // Only the root node's transform is used; the transforms of child nodes are not applied here.
    const glm::mat4 rootTransform = toGlm(scene.mRootNode->mTransformation);
    meshes.reserve(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        // A material index out of range gives no material, so that mesh gets no textures.
        const aiMaterial* material =
            mesh->mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh->mMaterialIndex] : nullptr;
        std::vector<texture*> diffuse;
        std::vector<texture*> specular;
        if (material != nullptr) {
            diffuse = getTexturesOfMaterial(*material, aiTextureType_DIFFUSE, scene);
            specular = getTexturesOfMaterial(*material, aiTextureType_SPECULAR, scene);
        }
        auto meshResource = std::make_unique<MeshResource>(mesh, material, diffuse, specular);
        // Only the root's transform applies, and only to unskinned meshes; skinned ones stay in mesh space.
        if (!mesh->HasBones()) {
            // Positions are extended with w = 1 so that the root's translation applies as well as
            // its rotation and scale.
            for (Vertex& vertex : meshResource->vertices)
                vertex.position = glm::vec3{rootTransform * glm::vec4{vertex.position, 1.0f}};
        }
        extractBoneWeightForVertices(meshResource->vertices, mesh);
        meshes.push_back(std::move(meshResource));
    }

    animations.reserve(scene.mNumAnimations);
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        animations.push_back(std::make_unique<Animation>(scene.mAnimations[a], scene.mRootNode, this));
    // The renderer skins every mesh of a model with clips, and draws the others as stored.
    bounds = ModelBounds{!animations.empty()};
    // The bounds are built after the root transform, so they match the positions as stored.
    for (const auto& mesh : meshes) bounds.add(mesh->vertices);
}

void ModelNew::uploadToGPU() {
    // Thanks to the isOnGPU test, uploadToGPU can be called again without uploading a mesh twice.
    for (const auto& mesh : meshes)
        if (!mesh->isOnGPU())
            mesh->loadDataToGPU();
}

Animation* ModelNew::getAnimation(std::string_view clipName) const {
    // This is a linear search; when clip names repeat, the first clip in file order wins.
    const auto it = std::find_if(animations.begin(), animations.end(),
                                 [&](const auto& clip) { return clip->name == clipName; });
    return it == animations.end() ? nullptr : it->get();
}

int ModelNew::registerBone(const std::string& boneName, const glm::mat4& offset) {
    // A bone that is already known keeps its first id and offset, and the offset passed here is
    // ignored.
    if (const auto it = boneInfoMap.find(boneName); it != boneInfoMap.end())
        return it->second.id;
    VEXIL_CONTENT_CHECK(boneCounter < MAX_BONES, "cannot load " + name + ": bone '" + boneName + "' would get id " +
                                             std::to_string(boneCounter) + ", but a model has at most " +
                                             std::to_string(MAX_BONES) + " bones");
    // Ids run from 0 in the order bones are first registered.
    const int id = boneCounter++;
    boneInfoMap.emplace(boneName, BoneInfo{id, offset});
    return id;
}

void ModelNew::extractBoneWeightForVertices(std::vector<Vertex>& vertices, const aiMesh* mesh) {
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        // A bone is registered even when it has no weights, so it still gets an id.
        const int boneId = registerBone(bone->mName.C_Str(), toGlm(bone->mOffsetMatrix));
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& influence = bone->mWeights[w];
            // sceneProblem has already checked this, so it holds for every scene that was
            // accepted.
            VEXIL_CHECK(influence.mVertexId < vertices.size(),
                        "cannot load " + name + ": bone '" + bone->mName.C_Str() + "' weights vertex " +
                            std::to_string(influence.mVertexId) + " of a mesh of " +
                            std::to_string(vertices.size()) + " vertices");
            Vertex& vertex = vertices[influence.mVertexId];
            // The first free slot (weight exactly 0) takes it; a fifth influence is dropped.
            for (int slot = 0; slot < Vertex::MAX_BONE_INFLUENCE; ++slot) {
                // A slot counts as free while its weight is exactly 0, so an influence of weight 0
                // writes its id but leaves the slot open to the next influence.
                if (vertex.weights[slot] == 0.0f) {
                    vertex.boneIDs[slot] = boneId;
                    // A vertex weighted by bones listed as 2 and then 5 gets bone 2 in slot 0 and
                    // bone 5 in slot 1.
                    vertex.weights[slot] = influence.mWeight;
                    break;
                }
            }
        }
    }
}

} // namespace vexil
