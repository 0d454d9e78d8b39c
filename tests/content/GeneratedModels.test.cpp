// The generated models, imported with Assimp the way the game imports them, checked against what
// the game's loader, animator and draw pass rely on.
#include <gtest/gtest.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace {

// Clip lists in the order the files must carry them; order matters because the clip test compares
// whole name vectors.
const std::vector<std::string> kRiderClips{"Idle", "Walk", "JumpAndFall", "Charge", "Charging", "Dolor34", "Defeat"};
const std::vector<std::string> kShowcaseClips{"Aplausos34", "Bailongo34", "Lanza34", "Mofa34", "Salsa34", "Saludos34", "Siuuu34"};
const std::vector<std::string> kMountClips{"Idle", "Walk", "JumpAndFall", "Charge", "Charging"};
const std::vector<std::string> kSkins{"heliard", "pelgrinstudios", "ballistic", "cardboard", "secret", "cuack", "zero", "dadu"};
const std::vector<std::string> kStaticModels{"lanza", "scarecrow", "barrel", "skybox", "sphere", "cube",
                                             "s_space", "coliseo", "garden", "park", "house"};

// Takes a by value, so the result is a fresh vector with b appended and neither argument changes.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Clip names each generated model must carry, in order.
std::map<std::string, std::vector<std::string>> expectedClips() {
    std::map<std::string, std::vector<std::string>> clips;
    for (const auto& skin : kSkins) {
        // Each skin gives a k_ model with the seven rider clips, or fourteen for "secret", and an
        // nl_ model with Dolor34 followed by the seven showcase clips. With m_pollo and the eleven
        // static models this makes 16 + 1 + 11 = 28 entries, iterated in the map's alphabetical
        // order.
        clips["k_" + skin] = skin == "secret" ? concat(kRiderClips, kShowcaseClips) : kRiderClips;
        clips["nl_" + skin] = concat({"Dolor34"}, kShowcaseClips);
    }
    clips["m_pollo"] = kMountClips;
    // An empty list marks a model as static; the clip test then checks for no bones and the skin
    // test skips it.
    for (const auto& stem : kStaticModels) clips[stem] = {};
    return clips;
}

// Collects what the importer reports as a warning or an error.
class CollectingStream : public Assimp::LogStream {
public:
    // Called by the logger once for each message that passes the severity mask given at attach
    // time.
    void write(const char* message) override { lines.emplace_back(message); }
    std::vector<std::string> lines;
};

// The scene belongs to the importer and stays valid only while this object lives; the unique_ptr
// keeps both at one address when returned.
struct Imported {
    Assimp::Importer importer;
    const aiScene* scene{nullptr};
    std::vector<std::string> problems;
};

// The importer set up exactly as the game's model loader does.
std::unique_ptr<Imported> importModel(const std::string& stem) {
    auto result = std::make_unique<Imported>();
    // A fresh default logger for each import, killed before returning, so one model's messages
    // never land in another's list.
    Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL);
    auto* stream = new CollectingStream; // the logger owns it
    Assimp::DefaultLogger::get()->attachStream(stream, Assimp::Logger::Warn | Assimp::Logger::Err);
    // Together with aiProcess_RemoveComponent in the flags below, this strips lights and cameras
    // from the scene.
    result->importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_LIGHTS | aiComponent_CAMERAS);
    const std::string path = std::string(TORVANE_RUN_DIR) + "/assets/glb/" + stem + ".glb";
    // On failure ReadFile returns nullptr and callers print GetErrorString; warnings from a
    // successful import still reach problems.
    result->scene = result->importer.ReadFile(
        path, aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_RemoveComponent |
                  aiProcess_GenNormals | aiProcess_SplitLargeMeshes | aiProcess_PopulateArmatureData | aiProcess_SortByPType |
                  aiProcess_OptimizeMeshes | aiProcess_OptimizeGraph | aiProcess_FlipUVs);
    // Copied out first because kill tears the attached stream down with the logger.
    result->problems = stream->lines;
    Assimp::DefaultLogger::kill();
    return result;
}

// Depth-first, pre-order search returning the first node with exactly that name, or nullptr if
// there is none.
const aiNode* findNode(const aiNode* node, const std::string& name) {
    if (name == node->mName.C_Str()) return node;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (const aiNode* found = findNode(node->mChildren[i], name)) return found;
    return nullptr;
}

aiMatrix4x4 globalTransform(const aiNode* node) {
    aiMatrix4x4 m = node->mTransformation;
    // Each parent multiplies from the left, giving root * ... * parent * node, the node's
    // placement in model space.
    for (const aiNode* p = node->mParent; p != nullptr; p = p->mParent) m = p->mTransformation * m;
    return m;
}

// A default-constructed aiMatrix4x4 is the identity; a tolerance of 0 demands exact equality.
bool isIdentity(const aiMatrix4x4& m, float tolerance) {
    const aiMatrix4x4 id;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (std::abs(m[r][c] - id[r][c]) > tolerance) return false;
    return true;
}

// Every vertex of every mesh as the game places it: skinned meshes as stored, static ones through the root.
void forEachVertex(const aiScene* scene, const std::function<void(const aiMesh&, unsigned, const aiVector3D&)>& visit) {
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            visit(mesh, v, mesh.HasBones() ? mesh.mVertices[v] : scene->mRootNode->mTransformation * mesh.mVertices[v]);
    }
}

struct Bounds {
    // Sentinels, so the first add replaces both corners; with no vertices lo stays above hi.
    aiVector3D lo{1e9f, 1e9f, 1e9f};
    aiVector3D hi{-1e9f, -1e9f, -1e9f};
    void add(const aiVector3D& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
};

Bounds boundsOf(const aiScene* scene) {
    Bounds b;
    forEachVertex(scene, [&](const aiMesh&, unsigned, const aiVector3D& p) { b.add(p); });
    return b;
}

// Vertices weighted (non-zero) to the bone of that name.
Bounds boundsOfBone(const aiScene* scene, const std::string& bone) {
    Bounds b;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        for (unsigned i = 0; i < mesh.mNumBones; ++i)
            if (bone == mesh.mBones[i]->mName.C_Str())
                for (unsigned w = 0; w < mesh.mBones[i]->mNumWeights; ++w)
                    if (mesh.mBones[i]->mWeights[w].mWeight > 0.0f) b.add(mesh.mVertices[mesh.mBones[i]->mWeights[w].mVertexId]);
    }
    return b;
}

// The parameter type matches the map's element type, so ValuesIn can take the map directly, one
// instance per model stem.
class GeneratedModel : public testing::TestWithParam<std::pair<const std::string, std::vector<std::string>>> {};

TEST_P(GeneratedModel, ImportsCleanlyAsTrianglesWithNormalsUnderAnIdentityRoot) {
    const auto& stem = GetParam().first;
    const auto model = importModel(stem);
    ASSERT_NE(model->scene, nullptr) << stem << ": " << model->importer.GetErrorString();
    for (const auto& line : model->problems) {
        // The armature step looks each bone's node up once per mesh and logs this when a bone is shared by
        // several meshes (one per material), then finds it on a second search; the result is complete.
        if (line.find("GetNodeFromStack() can't find node from stack") != std::string::npos) continue;
        // Any other warning or error fails the test without stopping it, so every line gets
        // reported.
        ADD_FAILURE() << stem << ": importer says: " << line;
    }
    const aiScene* scene = model->scene;
    ASSERT_GE(scene->mNumMeshes, 1u);
    // Tolerance 0: the root must be the identity exactly, so the root step in forEachVertex moves
    // nothing.
    EXPECT_TRUE(isIdentity(scene->mRootNode->mTransformation, 0.0f));
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        // After SortByPType a mesh holds a single primitive type, so the flags must equal the
        // triangle bit alone; leftover points or lines would set another bit.
        EXPECT_EQ(mesh.mPrimitiveTypes, static_cast<unsigned>(aiPrimitiveType_TRIANGLE)) << stem << " mesh " << m;
        EXPECT_TRUE(mesh.HasNormals()) << stem << " mesh " << m;
        EXPECT_GT(mesh.mNumFaces, 0u);
    }
}

TEST_P(GeneratedModel, CarriesExactlyItsClipsWithKeysThatSpanEachClip) {
    const auto& [stem, clips] = GetParam();
    const auto model = importModel(stem);
    ASSERT_NE(model->scene, nullptr);
    const aiScene* scene = model->scene;

    std::vector<std::string> names;
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) names.emplace_back(scene->mAnimations[a]->mName.C_Str());
    // Compares whole vectors, so a missing, extra or reordered clip each fail.
    EXPECT_EQ(names, clips) << stem;
    if (clips.empty()) {
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) EXPECT_FALSE(scene->mMeshes[m]->HasBones()) << stem << " is static";
        return;
    }

    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation& clip = *scene->mAnimations[a];
        const std::string name = clip.mName.C_Str();
        ASSERT_GT(clip.mDuration, 0.0) << stem << " " << name;
        ASSERT_GT(clip.mTicksPerSecond, 0.0) << stem << " " << name;
        // Ticks divided by ticks per second; e.g. 24 ticks at 24 per second is 1.0 s, inside the
        // Charge range of 0.3 to 1.0.
        const double seconds = clip.mDuration / clip.mTicksPerSecond;
        if (name == "JumpAndFall") {
            EXPECT_GE(seconds, 0.3);
        }
        if (name == "Charge") {
            EXPECT_TRUE(seconds >= 0.3 && seconds <= 1.0) << seconds;
        }
        if (std::find(kShowcaseClips.begin(), kShowcaseClips.end(), name) != kShowcaseClips.end()) {
            EXPECT_LE(seconds, 4.5);
        }
        for (unsigned c = 0; c < clip.mNumChannels; ++c) {
            const aiNodeAnim& ch = *clip.mChannels[c];
            // Every animated node must exist in the hierarchy, or its track would drive nothing.
            EXPECT_NE(findNode(scene->mRootNode, ch.mNodeName.C_Str()), nullptr) << stem << " " << name << " targets " << ch.mNodeName.C_Str();
            // The game's bone tracks need at least one key of each kind, and multi-key tracks from 0 to the end.
            const auto checkKeys = [&](unsigned count, double first, double last, const char* kind) {
                ASSERT_GE(count, 1u) << stem << " " << name << " " << ch.mNodeName.C_Str() << " has no " << kind << " key";
                // A single-key track is a constant pose and may sit at any time; with two or more
                // keys, the first must be at tick 0 and the last exactly at mDuration, compared as
                // exact doubles.
                if (count >= 2) {
                    EXPECT_EQ(first, 0.0) << stem << " " << name << " " << kind;
                    EXPECT_EQ(last, clip.mDuration) << stem << " " << name << " " << kind;
                }
            };
            checkKeys(ch.mNumPositionKeys, ch.mPositionKeys[0].mTime, ch.mPositionKeys[ch.mNumPositionKeys - 1].mTime, "position");
            checkKeys(ch.mNumRotationKeys, ch.mRotationKeys[0].mTime, ch.mRotationKeys[ch.mNumRotationKeys - 1].mTime, "rotation");
            checkKeys(ch.mNumScalingKeys, ch.mScalingKeys[0].mTime, ch.mScalingKeys[ch.mNumScalingKeys - 1].mTime, "scaling");
        }
    }
}

TEST_P(GeneratedModel, SkinWeightsEveryVertexAndBindsToTheRestPose) {
    const auto& [stem, clips] = GetParam();
    if (clips.empty()) GTEST_SKIP() << "static model";
    const auto model = importModel(stem);
    ASSERT_NE(model->scene, nullptr);
    const aiScene* scene = model->scene;

    std::set<std::string> boneIds;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        ASSERT_TRUE(mesh.HasBones()) << stem << " mesh " << m << " is not skinned";
        // Indexed by vertex id. Zero weights are skipped above, so they neither add to the sum nor
        // count toward the four-influence limit.
        std::vector<float> total(mesh.mNumVertices, 0.0f);
        std::vector<int> influences(mesh.mNumVertices, 0);
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            boneIds.insert(bone.mName.C_Str());
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                if (bone.mWeights[w].mWeight == 0.0f) continue;
                total[bone.mWeights[w].mVertexId] += bone.mWeights[w].mWeight;
                ++influences[bone.mWeights[w].mVertexId];
            }
            const aiNode* joint = findNode(scene->mRootNode, bone.mName.C_Str());
            ASSERT_NE(joint, nullptr) << stem << ": bone " << bone.mName.C_Str() << " has no node";
            // mOffsetMatrix maps model space into the bone's space at bind time, so the joint's
            // rest-pose global transform times it must give the identity within 1e-4.
            EXPECT_TRUE(isIdentity(globalTransform(joint) * bone.mOffsetMatrix, 1e-4f)) << stem << ": bone " << bone.mName.C_Str();
        }
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            // E.g. weights 0.5, 0.3 and 0.2 sum to 1.0 with three influences and pass; a vertex no
            // bone weights sums to 0 and fails.
            EXPECT_NEAR(total[v], 1.0f, 0.001f) << stem << " mesh " << m << " vertex " << v;
            EXPECT_LE(influences[v], 4) << stem << " mesh " << m << " vertex " << v;
        }
    }
    // Animated node names join the bone names, so the cap of 32 covers every distinct name that is
    // either skinned or animated.
    for (unsigned a = 0; a < scene->mNumAnimations; ++a)
        for (unsigned c = 0; c < scene->mAnimations[a]->mNumChannels; ++c) boneIds.insert(scene->mAnimations[a]->mChannels[c]->mNodeName.C_Str());
    EXPECT_LE(boneIds.size(), 32u) << stem;
}

// Each instance is named by its model stem, e.g.
// EveryModel/GeneratedModel.ImportsCleanlyAsTrianglesWithNormalsUnderAnIdentityRoot/k_secret.
INSTANTIATE_TEST_SUITE_P(EveryModel, GeneratedModel, testing::ValuesIn(expectedClips()),
                         [](const auto& test) { return test.param.first; });

TEST(GeneratedModels, UnitShapesAreCentredWithUnitSize) {
    const auto sphere = importModel("sphere");
    ASSERT_NE(sphere->scene, nullptr);
    ASSERT_EQ(sphere->scene->mNumMeshes, 1u);
    EXPECT_LE(sphere->scene->mMeshes[0]->mNumFaces, 300u);
    // Every vertex must lie within 0.01 of distance 1 from the origin.
    forEachVertex(sphere->scene, [](const aiMesh&, unsigned, const aiVector3D& p) { EXPECT_NEAR(p.Length(), 1.0f, 0.01f); });

    const auto cube = importModel("cube");
    ASSERT_NE(cube->scene, nullptr);
    ASSERT_EQ(cube->scene->mNumMeshes, 1u);
    // Twelve triangles, two for each face, with corners exactly at ±0.5, so each edge is 1 long.
    EXPECT_EQ(cube->scene->mMeshes[0]->mNumFaces, 12u);
    const Bounds b = boundsOf(cube->scene);
    EXPECT_EQ(b.lo, aiVector3D(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(b.hi, aiVector3D(0.5f, 0.5f, 0.5f));
}

TEST(GeneratedModels, FiguresFaceForwardAndStandAtTheirAuthoredHeights) {
    std::vector<std::string> facingForward{"m_pollo", "lanza", "scarecrow"};
    for (const auto& skin : kSkins) {
        facingForward.push_back("k_" + skin);
        facingForward.push_back("nl_" + skin);
    }
    for (const auto& stem : facingForward) {
        const auto model = importModel(stem);
        ASSERT_NE(model->scene, nullptr) << stem;
        const Bounds b = boundsOf(model->scene);
        // Forward is +z: the figure must reach further along +z than along -z.
        EXPECT_GT(b.hi.z, -b.lo.z) << stem << " reaches further back than forward";
        if (stem.starts_with("k_")) {
            // The couched lance: right side, at the height of the lance hit box, reaching about 2.2 ahead.
            const Bounds lance = boundsOfBone(model->scene, "Lance");
            EXPECT_LT(lance.hi.x, 0.0f) << stem;
            EXPECT_GE(lance.lo.y, 0.8f) << stem;
            EXPECT_LE(lance.hi.y, 1.2f) << stem;
            // A tolerance of 0.1 lets the lance tip lie anywhere from 2.15 to 2.35.
            EXPECT_NEAR(lance.hi.z, 2.25f, 0.1f) << stem;
            // E.g. a top vertex at 1.65 gives 1.75, inside 1.6 to 1.8.
            EXPECT_TRUE(b.hi.y + 0.1f >= 1.6f && b.hi.y + 0.1f <= 1.8f) << stem << ": head top as drawn, 0.1 up: " << b.hi.y + 0.1f;
        }
        if (stem.starts_with("nl_")) {
            EXPECT_NEAR(b.lo.y, 0.0f, 0.01f) << stem << ": feet on the ground";
            EXPECT_TRUE(b.hi.y >= 1.6f && b.hi.y <= 1.8f) << stem << " is " << b.hi.y << " tall";
        }
        if (stem == "m_pollo") {
            EXPECT_NEAR(b.lo.y, 0.1f, 0.005f) << "the mount's feet are authored at 0.1";
        }
        if (stem == "scarecrow") {
            EXPECT_EQ(b.lo.y, 0.0f);
        }
        if (stem == "lanza") {
            // Its extent along z, back to tip, must be 1.25 within 0.01.
            EXPECT_NEAR(b.hi.z - b.lo.z, 1.25f, 0.01f);
        }
    }
}

TEST(GeneratedModels, EmbeddedImagesHaveNamesUniqueAcrossFiles) {
    std::map<std::string, std::string> owner;
    // Imports all 28 models again. A name seen before in another file, or twice in one file, makes
    // emplace fail.
    for (const auto& [stem, clips] : expectedClips()) {
        const auto model = importModel(stem);
        ASSERT_NE(model->scene, nullptr);
        for (unsigned t = 0; t < model->scene->mNumTextures; ++t) {
            const std::string name = model->scene->mTextures[t]->mFilename.C_Str();
            EXPECT_FALSE(name.empty()) << stem;
            // emplace leaves the existing entry on a duplicate, so owner[name] still names the
            // first file that used it.
            EXPECT_TRUE(owner.emplace(name, stem).second) << name << " in " << stem << " and " << owner[name];
        }
    }
    // Some file must embed an image named exactly skybox_0.
    EXPECT_TRUE(owner.contains("skybox_0"));
}

} // namespace
