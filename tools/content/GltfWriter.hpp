#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// A small writer of binary glTF 2.0 (.glb): one JSON chunk and one BIN chunk.
// It writes only what the game's models need (triangle meshes, base-colour materials,
// an optional embedded PNG, a node tree, one skin, linear animation clips), and the
// same document always turns into the same bytes.
namespace content {

struct MeshPrimitive {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;  // empty: no TEXCOORD_0
    std::vector<glm::u8vec4> joints;   // empty: unskinned; else JOINTS_0 (indices into the skin's joints)
    std::vector<glm::vec4> weights;    // WEIGHTS_0, one per vertex when skinned
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise from the front
    int material{-1};
};

struct GltfNode {
    std::string name;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh{-1};
    int skin{-1};
    std::vector<int> children;
};

// One animated node of a clip: its translation and rotation at every key time of the clip.
struct NodeTrack {
    int node{-1};
    std::vector<glm::vec3> translations; // empty: not animated
    std::vector<glm::quat> rotations;    // empty: not animated
};

struct AnimationClip {
    std::string name;
    std::vector<float> times; // seconds, from 0 to the clip's length, shared by every track
    std::vector<NodeTrack> tracks;
};

class GltfWriter {
public:
    // baseColor is linear RGBA; texture is an index returned by addPngTexture, or -1.
    int addMaterial(const std::string& name, const glm::vec4& baseColor, int texture = -1);
    // imageName must be unique across every file the game loads: the game keys embedded images by it.
    int addPngTexture(const std::string& imageName, std::vector<std::uint8_t> png);
    int addMesh(const std::string& name, std::vector<MeshPrimitive> primitives);
    int addNode(GltfNode node);
    GltfNode& node(int index) { return nodes_.at(static_cast<std::size_t>(index)); }
    // inverseBind[i] belongs to joints[i].
    int addSkin(std::vector<int> joints, std::vector<glm::mat4> inverseBind);
    void addAnimation(AnimationClip clip);

    // The document with `root` as the scene's only root node.
    std::vector<std::uint8_t> glb(int root) const;
    void writeFile(const std::filesystem::path& path, int root) const;

private:
    struct Material {
        std::string name;
        glm::vec4 baseColor;
        int texture;
    };
    struct Texture {
        std::string imageName;
        std::vector<std::uint8_t> png;
    };
    struct Mesh {
        std::string name;
        std::vector<MeshPrimitive> primitives;
    };
    struct Skin {
        std::vector<int> joints;
        std::vector<glm::mat4> inverseBind;
    };

    std::vector<Material> materials_;
    std::vector<Texture> textures_;
    std::vector<Mesh> meshes_;
    std::vector<GltfNode> nodes_;
    std::vector<Skin> skins_;
    std::vector<AnimationClip> animations_;
};

} // namespace content
