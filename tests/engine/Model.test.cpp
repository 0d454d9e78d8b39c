/*
 * Exercises ModelNew, which imports a model through Assimp from a file path or from a label and an
 * already built aiScene, and fills meshes, a bone map and animation clips. Sample glTF and OBJ
 * files cover real imports, and SceneBuilder hand-builds scenes for edge cases. Every test runs
 * with a RecordingGpuUploader as the IGpuUploader service, so uploads of meshes and embedded
 * images can be counted and their release after the model's lifetime checked. Bad content is
 * expected to stop the process with the path and a reason, as the death tests check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>

#include "ServiceSeam.hpp"
#include "support/RecordingGpuUploader.hpp"
#include "types/Model.hpp"

namespace {

using vexil::ModelNew;

// The sample-file tests read their models from this directory.
const std::string GLTF_SAMPLES = "/usr/share/assimp/models/glTF2/";

// Hand-made scenes for cases no sample file shows. aiScene frees everything it points to.
struct SceneBuilder {
    // Everything the builder allocates is attached to this scene, so the builder must outlive any
    // use of the scene it returns.
    std::unique_ptr<aiScene> scene = std::make_unique<aiScene>();
    // Meshes, clips and materials are collected here and copied into the scene's arrays only by
    // build, so every add call must come before build.
    std::vector<aiMesh*> meshes;
    std::vector<aiAnimation*> clips;
    std::vector<aiMaterial*> materials;

    SceneBuilder() {
        scene->mRootNode = new aiNode{"root"};
    }

    aiMesh& addMesh(unsigned vertexCount, unsigned indicesPerFace = 3, bool withNormals = true) {
        auto* mesh = new aiMesh;
        mesh->mNumVertices = vertexCount;
        mesh->mVertices = new aiVector3D[vertexCount];
        for (unsigned i = 0; i < vertexCount; ++i)
            mesh->mVertices[i] = aiVector3D{static_cast<float>(i), 0.0f, 0.0f};
        // Without normals, mNormals stays null, which the line-mesh test uses to check that
        // missing normals become zero.
        if (withNormals) {
            mesh->mNormals = new aiVector3D[vertexCount];
            for (unsigned i = 0; i < vertexCount; ++i)
                mesh->mNormals[i] = aiVector3D{0.0f, 1.0f, 0.0f};
        }
        mesh->mNumFaces = vertexCount / indicesPerFace;
        mesh->mFaces = new aiFace[mesh->mNumFaces];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            mesh->mFaces[f].mNumIndices = indicesPerFace;
            mesh->mFaces[f].mIndices = new unsigned[indicesPerFace];
            for (unsigned k = 0; k < indicesPerFace; ++k)
                mesh->mFaces[f].mIndices[k] = f * indicesPerFace + k;
        }
        meshes.push_back(mesh);
        return *mesh;
    }

    // Bones with the given (vertex, weight) influences; bone i is named "bone<i>".
    static void addBones(aiMesh& mesh, const std::vector<std::vector<std::pair<unsigned, float>>>& influences) {
        mesh.mNumBones = static_cast<unsigned>(influences.size());
        mesh.mBones = new aiBone*[mesh.mNumBones];
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            auto* bone = new aiBone;
            bone->mName = aiString{"bone" + std::to_string(b)};
            bone->mNumWeights = static_cast<unsigned>(influences[b].size());
            bone->mWeights = new aiVertexWeight[bone->mNumWeights];
            for (unsigned w = 0; w < bone->mNumWeights; ++w)
                bone->mWeights[w] = aiVertexWeight{influences[b][w].first, influences[b][w].second};
            mesh.mBones[b] = bone;
        }
    }

    // Each named node gets a channel with one position key at (1, 2, 3); the clip lasts 10 ticks
    // at 10 ticks per second.
    aiAnimation& addClip(const std::string& name, std::vector<std::string> animatedNodes) {
        auto* clip = new aiAnimation;
        clip->mName = aiString{name};
        clip->mDuration = 10.0;
        clip->mTicksPerSecond = 10.0;
        clip->mNumChannels = static_cast<unsigned>(animatedNodes.size());
        clip->mChannels = new aiNodeAnim*[clip->mNumChannels];
        for (unsigned c = 0; c < clip->mNumChannels; ++c) {
            auto* channel = new aiNodeAnim;
            channel->mNodeName = aiString{animatedNodes[c]};
            channel->mNumPositionKeys = 1;
            channel->mPositionKeys = new aiVectorKey[1]{aiVectorKey{0.0, aiVector3D{1, 2, 3}}};
            clip->mChannels[c] = channel;
        }
        clips.push_back(clip);
        return *clip;
    }

    // A material whose diffuse texture is `reference`; meshes use material 0 by default.
    void addMaterialWithTexture(const std::string& reference) {
        auto* material = new aiMaterial;
        const aiString path{reference};
        material->AddProperty(&path, AI_MATKEY_TEXTURE_DIFFUSE(0));
        materials.push_back(material);
    }

    // Copies the collected pointers into arrays the scene owns; empty lists give zero-length
    // arrays with zero counts.
    const aiScene& build() {
        scene->mNumMaterials = static_cast<unsigned>(materials.size());
        scene->mMaterials = new aiMaterial*[materials.size()];
        std::copy(materials.begin(), materials.end(), scene->mMaterials);
        scene->mNumMeshes = static_cast<unsigned>(meshes.size());
        scene->mMeshes = new aiMesh*[meshes.size()];
        std::copy(meshes.begin(), meshes.end(), scene->mMeshes);
        scene->mNumAnimations = static_cast<unsigned>(clips.size());
        scene->mAnimations = new aiAnimation*[clips.size()];
        std::copy(clips.begin(), clips.end(), scene->mAnimations);
        return *scene;
    }
};

// Models upload their meshes and embedded images on construction: through a recording GPU here.
class ModelTest : public ::testing::Test {
protected:
    RecordingGpuUploader gpu;
    // Declared after gpu, so it is constructed after the recorder and destroyed before it; models
    // in each test upload through this service.
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
};
using ModelDeathTest = ModelTest;

// simple_skin holds one mesh of 10 vertices and 24 indices skinned to two joints; the bone map
// gives the joints ids 0 and 1 and stores each joint's inverse bind matrix as its offset.
TEST_F(ModelTest, ImportsSkinnedGltfWithBonesWeightsAndClip) {
    const ModelNew model{GLTF_SAMPLES + "simple_skin/simple_skin.gltf"};
    ASSERT_EQ(model.meshes.size(), 1u);
    const vexil::MeshResource& mesh = *model.meshes[0];
    EXPECT_EQ(mesh.vertices.size(), 10u);
    EXPECT_EQ(mesh.indices.size(), 24u);

    ASSERT_EQ(model.boneCounter, 2);
    ASSERT_EQ(model.boneInfoMap.size(), 2u);
    EXPECT_EQ(model.boneInfoMap.at("nodes[1]").id, 0);
    EXPECT_EQ(model.boneInfoMap.at("nodes[2]").id, 1);
    // Inverse bind matrix of the second joint: a translation by (-0.5, -1, 0).
    EXPECT_EQ(model.boneInfoMap.at("nodes[2]").offset, glm::translate(glm::mat4{1.0f}, glm::vec3{-0.5f, -1.0f, 0.0f}));

    // The strip's rows blend from the lower joint to the upper one.
    struct Expected { std::size_t vertex; float y; int firstBone; float firstWeight; int secondBone; float secondWeight; };
    // Bone -1 with weight 0 marks a free slot. At y = 0.5 the weights split 0.75 and 0.25 between
    // the joints, and at y = 2 only the upper joint remains.
    const Expected rows[] = {{0, 0.0f, 0, 1.0f, -1, 0.0f}, {2, 0.5f, 0, 0.75f, 1, 0.25f}, {4, 1.0f, 0, 0.5f, 1, 0.5f},
                             {6, 1.5f, 0, 0.25f, 1, 0.75f}, {8, 2.0f, 1, 1.0f, -1, 0.0f}};
    for (const Expected& row : rows) {
        SCOPED_TRACE("vertex " + std::to_string(row.vertex));
        const vexil::Vertex& vertex = mesh.vertices[row.vertex];
        EXPECT_FLOAT_EQ(vertex.position.y, row.y);
        EXPECT_EQ(vertex.boneIDs[0], row.firstBone);
        EXPECT_FLOAT_EQ(vertex.weights[0], row.firstWeight);
        EXPECT_EQ(vertex.boneIDs[1], row.secondBone);
        EXPECT_FLOAT_EQ(vertex.weights[1], row.secondWeight);
        // Slots beyond the second stay free in every row.
        EXPECT_EQ(vertex.boneIDs[2], -1);
        EXPECT_EQ(vertex.weights[3], 0.0f);
    }

    // A nonzero VAO shows the mesh went through the recorder, which logged one upload with the
    // same vertex and index counts.
    EXPECT_NE(mesh.VAO, 0u);
    ASSERT_EQ(gpu.meshes.size(), 1u);
    EXPECT_EQ(gpu.meshes[0].vertexCount, 10u);
    EXPECT_EQ(gpu.meshes[0].indexCount, 24u);

    ASSERT_EQ(model.animations.size(), 1u);
    const vexil::Animation& clip = *model.animations[0];
    EXPECT_EQ(clip.name, ""); // the sample's clip has no name
    // Duration is in ticks: 5500 ticks at 1000 per second is 5.5 seconds.
    EXPECT_DOUBLE_EQ(clip.ticksPerSecond, 1000.0);
    EXPECT_DOUBLE_EQ(clip.duration, 5500.0);
    EXPECT_DOUBLE_EQ(clip.getSeconds(), 5.5);
    // Clips are found by name; the unnamed clip answers to the empty name, and an unknown name
    // gives null.
    EXPECT_EQ(model.getAnimation(""), &clip);
    EXPECT_EQ(model.getAnimation("Idle"), nullptr);
}

TEST_F(ModelTest, ImportsTexturedBoxesWithTheirEmbeddedImage) {
    // The binary and embedded forms of the same box must import identically. Each gives 24
    // vertices and 36 indices, no bones or clips, a white diffuse colour, unit normals, and one
    // 211 by 211 embedded image uploaded as the diffuse texture.
    for (const char* file : {"BoxTextured-glTF-Binary/BoxTextured.glb", "BoxTextured-glTF-Embedded/BoxTextured.gltf"}) {
        SCOPED_TRACE(file);
        const ModelNew model{GLTF_SAMPLES + file};
        ASSERT_EQ(model.meshes.size(), 1u);
        EXPECT_EQ(model.meshes[0]->vertices.size(), 24u);
        EXPECT_EQ(model.meshes[0]->indices.size(), 36u);
        EXPECT_TRUE(model.animations.empty());
        EXPECT_TRUE(model.boneInfoMap.empty());
        EXPECT_EQ(model.meshes[0]->diffuse, glm::vec3{1.0f});
        for (const vexil::Vertex& vertex : model.meshes[0]->vertices) {
            EXPECT_FLOAT_EQ(glm::length(vertex.normal), 1.0f);
            EXPECT_EQ(vertex.boneIDs[0], -1);
        }
        ASSERT_EQ(model.meshes[0]->diffuseTextures.size(), 1u);
        const vexil::texture& picture = *model.meshes[0]->diffuseTextures[0];
        EXPECT_EQ(picture.width(), 211);
        EXPECT_EQ(picture.height(), 211);
        EXPECT_NE(picture.id(), 0u);
        EXPECT_TRUE(model.meshes[0]->specularTextures.empty());
    }
}

TEST_F(ModelTest, EmbeddedImagesBelongToTheirModelAndGoWithIt) {
    const std::string file = GLTF_SAMPLES + "BoxTextured-glTF-Binary/BoxTextured.glb";
    {
        // The same file under two keys: exporters name images generically, so names cannot key them.
        const ModelNew first{file};
        const ModelNew second{GLTF_SAMPLES + "./BoxTextured-glTF-Binary/BoxTextured.glb"};
        // Each model uploads its own copy of the image, so the recorder sees two live textures and
        // two live meshes.
        EXPECT_NE(first.meshes[0]->diffuseTextures[0], second.meshes[0]->diffuseTextures[0]);
        EXPECT_EQ(gpu.liveTextures.size(), 2u);
        EXPECT_EQ(gpu.liveMeshes.size(), 2u);
    }
    EXPECT_TRUE(gpu.liveTextures.empty()) << "embedded images are deleted with their model";
    EXPECT_TRUE(gpu.liveMeshes.empty()) << "mesh buffers are deleted with their model";
}

TEST_F(ModelTest, AnEmbeddedImageThatDoesNotDecodeLeavesTheMeshUntextured) {
    SceneBuilder builder;
    builder.addMesh(3);
    // The reference '*0' names embedded image 0 of the scene.
    builder.addMaterialWithTexture("*0");
    const aiScene& scene = builder.build();
    static const char garbage[] = "not an image at all";
    // build leaves the texture list alone, so the image is attached here, before the model reads
    // the scene.
    builder.scene->mNumTextures = 1;
    builder.scene->mTextures = new aiTexture*[1];
    builder.scene->mTextures[0] = new aiTexture;
    builder.scene->mTextures[0]->mWidth = sizeof garbage; // compressed: the width is the byte count
    // Compressed data is stored in whole texels: the 20 bytes of the string, terminator included,
    // round up to (20 + 3) / 4 = 5 four-byte texels.
    builder.scene->mTextures[0]->pcData = new aiTexel[(sizeof garbage + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    std::memcpy(builder.scene->mTextures[0]->pcData, garbage, sizeof garbage);

    // The first argument labels the model in error messages, as the death tests show. The image
    // that fails to decode leaves the diffuse list empty instead of stopping the load.
    const ModelNew model{"garbled.glb", scene};
    EXPECT_TRUE(model.meshes[0]->diffuseTextures.empty());
}

TEST_F(ModelDeathTest, EmbeddedImageReferenceMustNameAnImageOfTheFile) {
    // A reference past the image count, one with no digits, one with a non-digit and a negative
    // one must each exit with status 1.
    for (const char* reference : {"*3", "*", "*x1", "*-1"}) {
        SCOPED_TRACE(reference);
        SceneBuilder builder;
        builder.addMesh(3);
        builder.addMaterialWithTexture(reference);
        const aiScene& scene = builder.build();
        // The backslash before the reference escapes its leading '*' in the regular expression;
        // the scene embeds no images, so the message reports 0.
        EXPECT_EXIT(ModelNew("crate.glb", scene), testing::ExitedWithCode(1),
                    std::string{"cannot load crate\\.glb: material texture '\\"} +
                                                       reference + "' names no embedded image \\(the file embeds 0\\)");
    }
}

TEST_F(ModelDeathTest, BrokenFilesStopWithThePathAndTheImportersReason) {
    struct Case { std::string file; std::string reason; };
    const Case cases[] = {
        {"MissingBin/BoxTextured.gltf", "could not open referenced file"},
        {"SchemaFailures/sceneWrongType.gltf", "was not of type"},
        {"TestNoRootNode/NoScene.gltf", "No scene"},
        {"RecursiveNodes/RecursiveNodes.gltf", "recursive reference"},
        {"IndexOutOfRange/AllIndicesOutOfRange.gltf", "has no faces"},
        {"wrongTypes/badArray.gltf", "was not of type \"array\""},
        {"nowhere/absent.glb", "file not found"},
    };
    // Each broken sample, and a path that does not exist, must die with "cannot load", the full
    // path, and the importer's reason somewhere after it.
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.file);
        const std::string path = GLTF_SAMPLES + broken.file;
        // Dots in the path act as regex wildcards, which still match themselves.
        EXPECT_DEATH(ModelNew{path}, "cannot load " + path + ": .*" + broken.reason);
    }
}

TEST_F(ModelTest, KeepsTheFirstFourInfluencesAndFillsFreedSlots) {
    SceneBuilder builder;
    aiMesh& mesh = builder.addMesh(3);
    // Vertex 0: five influences, the fifth dropped. Vertex 1: a zero weight leaves its slot free.
    SceneBuilder::addBones(mesh, {{{0, 0.1f}, {1, 0.0f}}, {{0, 0.2f}, {1, 0.7f}}, {{0, 0.3f}}, {{0, 0.25f}},
                                  {{0, 0.15f}}});
    // Bones 0 to 4 weight vertex 0 by 0.1, 0.2, 0.3, 0.25 and 0.15. The first four in bone order
    // are kept, so 0.15 is dropped even though 0.1 is smaller.
    const ModelNew model{"five-influences", builder.build()};
    const vexil::Vertex& crowded = model.meshes[0]->vertices[0];
    EXPECT_EQ(crowded.boneIDs, (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(crowded.weights, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.25f}));
    const vexil::Vertex& freed = model.meshes[0]->vertices[1];
    // Bone 0's zero weight on vertex 1 takes no slot, so bone 1's 0.7 lands in slot 0.
    EXPECT_EQ(freed.boneIDs[0], 1);
    EXPECT_FLOAT_EQ(freed.weights[0], 0.7f);
    EXPECT_EQ(freed.weights[1], 0.0f);
    // All five bones get ids, including the one whose only influence was dropped.
    EXPECT_EQ(model.boneCounter, 5);
}

TEST_F(ModelDeathTest, RefusesABoneBeyondTheMatrixArray) {
    SceneBuilder builder;
    aiMesh& mesh = builder.addMesh(3);
    // There are 129 bones, each weighting vertex 0, so the last one, bone128, would need id 128
    // while ids may only run from 0 to 127.
    std::vector<std::vector<std::pair<unsigned, float>>> influences(129, {{0, 0.001f}});
    SceneBuilder::addBones(mesh, influences);
    const aiScene& scene = builder.build();
    EXPECT_DEATH(ModelNew("many-bones.glb", scene),
                 "cannot load many-bones.glb: bone 'bone128' would get id 128, but a model has at most 128 bones");
}

TEST_F(ModelDeathTest, RefusesASecondFileInOneModel) {
    SceneBuilder builder;
    builder.addMesh(3);
    const aiScene& scene = builder.build();
    ModelNew model{"once.glb", scene};
    // Loading a scene into a model that already holds one must die with the model's label in the
    // message.
    EXPECT_DEATH(model.loadScene(scene), "cannot load once.glb twice into one model");
}

TEST_F(ModelDeathTest, RefusesAWeightOnAVertexOutsideTheMesh) {
    SceneBuilder builder;
    SceneBuilder::addBones(builder.addMesh(3), {{{7, 1.0f}}});
    const aiScene& scene = builder.build();
    // Bad content, not broken code: a clear message and status 1, never an abort.
    EXPECT_EXIT(ModelNew("stray-weight.glb", scene), testing::ExitedWithCode(1),
                "cannot load stray-weight.glb: bone 'bone0' weights vertex 7 of a mesh of 3 vertices");
}

// These OBJ samples hold points, lines or a mix. The mixed file yields three meshes of face sizes
// 1, 2 and 3, every index list holds whole faces, and meshes with faces smaller than triangles get
// zero normals.
TEST_F(ModelTest, LineAndPointMeshesWithoutNormalsGetZeroNormals) {
    struct Case { const char* file; std::vector<int> faceSizes; };
    const Case cases[] = {{"testline.obj", {2}}, {"testpoints.obj", {1}}, {"testmixed.obj", {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ModelNew model{"/usr/share/assimp/models/OBJ/" + std::string{c.file}};
        ASSERT_EQ(model.meshes.size(), c.faceSizes.size());
        for (std::size_t m = 0; m < model.meshes.size(); ++m) {
            const vexil::MeshResource& mesh = *model.meshes[m];
            EXPECT_EQ(mesh.faceSize, c.faceSizes[m]);
            EXPECT_EQ(mesh.indices.size() % static_cast<std::size_t>(mesh.faceSize), 0u);
            if (mesh.faceSize < 3) {
                for (const vexil::Vertex& vertex : mesh.vertices)
                    EXPECT_EQ(vertex.normal, glm::vec3{0.0f});
            }
        }
    }
}

TEST_F(ModelTest, HandMadeLineMeshWithoutNormalsGetsZeroNormals) {
    SceneBuilder builder;
    builder.addMesh(4, 2, /*withNormals=*/false);
    const ModelNew model{"lines", builder.build()};
    ASSERT_EQ(model.meshes[0]->vertices.size(), 4u);
    EXPECT_EQ(model.meshes[0]->indices, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    for (const vexil::Vertex& vertex : model.meshes[0]->vertices)
        EXPECT_EQ(vertex.normal, glm::vec3{0.0f});
}

TEST_F(ModelTest, RootTransformMovesStaticMeshesOnly) {
    SceneBuilder builder;
    // The quarter turn about z applies first and the translation after. This ordering takes vertex
    // 2 of the static mesh to (1, 4, 3).
    const glm::mat4 moveAndTurn = glm::rotate(glm::translate(glm::mat4{1.0f}, {1, 2, 3}), glm::radians(90.0f), {0, 0, 1});
    aiMatrix4x4& root = builder.scene->mRootNode->mTransformation;
    // glm stores matrices by column and aiMatrix4x4 is indexed row first, so swapping the indices
    // copies the same matrix.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            root[row][column] = moveAndTurn[column][row];
    builder.addMesh(3);
    // The second mesh weights all three of its vertices, so the root transform must leave it as
    // stored.
    SceneBuilder::addBones(builder.addMesh(3), {{{0, 1.0f}, {1, 1.0f}, {2, 1.0f}}});
    const ModelNew model{"turned", builder.build()};

    const vexil::Vertex& moved = model.meshes[0]->vertices[2]; // (2, 0, 0) turned to (0, 2, 0), then moved
    EXPECT_NEAR(moved.position.x, 1.0f, 1e-6f);
    EXPECT_NEAR(moved.position.y, 4.0f, 1e-6f);
    EXPECT_NEAR(moved.position.z, 3.0f, 1e-6f);
    EXPECT_EQ(moved.normal, glm::vec3(0, 1, 0)); // normals are not transformed
    EXPECT_EQ(model.meshes[1]->vertices[2].position, glm::vec3(2, 0, 0));
}

TEST_F(ModelTest, ClipsAddTheNodesTheyAnimateToTheSkeleton) {
    SceneBuilder builder;
    SceneBuilder::addBones(builder.addMesh(3), {{{0, 1.0f}}});
    // Clip nodes not yet in the map get the next ids: bone0 already has 0, tail gets 1, and the
    // second clip adds ear as 2.
    builder.addClip("Idle", {"bone0", "tail"});
    builder.addClip("Idle", {"tail", "ear"});
    const ModelNew model{"clips", builder.build()};

    EXPECT_EQ(model.boneCounter, 3);
    EXPECT_EQ(model.boneInfoMap.at("tail").id, 1);
    // A node known only from clips has a zero offset matrix.
    EXPECT_EQ(model.boneInfoMap.at("tail").offset, glm::mat4{0.0f});
    EXPECT_EQ(model.boneInfoMap.at("ear").id, 2);
    ASSERT_EQ(model.animations.size(), 2u);
    EXPECT_EQ(model.getAnimation("Idle"), model.animations[0].get()); // the first of a shared name wins
    EXPECT_EQ(model.animations[0]->boneInfoMap.size(), 2u); // each clip keeps the map as it was built
    EXPECT_EQ(model.animations[1]->boneInfoMap.size(), 3u);
    // The second clip's channels are tail then ear, so its bone 1 is ear with id 2.
    EXPECT_EQ(model.animations[1]->bones[1].id, 2);
}

} // namespace
