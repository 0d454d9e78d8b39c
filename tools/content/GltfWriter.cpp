/*
 * Builds a binary glTF 2.0 (.glb) file in memory. The add methods check and store materials,
 * textures, meshes, nodes, skins and clips, each returning the index other items use to refer to
 * it, and glb() serialises everything in one pass. During that pass a BinaryBuilder appends each
 * array to a single BIN buffer and records a bufferView and accessor for it, while the JSON text
 * is built section by section. Accessors and views are listed only after all sections are written,
 * because those sections create them. The JSON and BIN chunks are then framed with the GLB header.
 */
#include "GltfWriter.hpp"
#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace content {
namespace {

// The OpenGL enum values that glTF uses for component types (float, unsigned byte, unsigned int)
// and buffer view targets (vertex array, index array).
constexpr int kFloat = 5126;
constexpr int kUnsignedByte = 5121;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Shortest round-trip text of a float: locale-free and the same on every run.
std::string number(float value) {
    if (value == 0.0f) return "0"; // also folds -0
    char text[32];
    // With no format given, to_chars writes the shortest text that reads back as the same float,
    // which always fits in 32 characters.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string number(int value) { return std::to_string(value); }
std::string number(std::size_t value) { return std::to_string(value); }

// Only the quote and the backslash are escaped; bytes below 0x20 are rejected instead, since JSON
// forbids them raw. Bytes from 0x80 up pass through unchanged, so UTF-8 names stay intact.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) throw std::invalid_argument("control character in a glTF name");
        out += c;
    }
    return out + "\"";
}

// Joins each formatted item with commas inside brackets; an empty range gives "[]".
template <typename Range, typename Format>
std::string list(const Range& items, Format format) {
    std::string out = "[";
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ",";
        first = false;
        out += format(item);
    }
    return out + "]";
}

std::string floats(std::initializer_list<float> values) {
    return list(values, [](float v) { return number(v); });
}

// The BIN chunk under construction, with the buffer views and accessors that describe it.
class BinaryBuilder {
public:
    // Pads to a 4-byte boundary before copying, so every view's byteOffset is a multiple of 4 as
    // float and uint32 accessors need. For example, after a 30-byte PNG the next view starts at
    // 32. A target of 0 writes no target key, which glb uses for images, inverse binds and
    // animation data. Returns the view's index.
    template <typename T>
    int addView(const std::vector<T>& items, int target) {
        static_assert(std::is_trivially_copyable_v<T>);
        align(4);
        const std::size_t offset = bytes_.size();
        const std::size_t length = items.size() * sizeof(T);
        bytes_.resize(offset + length);
        if (length > 0) std::memcpy(bytes_.data() + offset, items.data(), length);
        std::string view = "{\"buffer\":0,\"byteOffset\":" + number(offset) + ",\"byteLength\":" + number(length);
        if (target != 0) view += ",\"target\":" + number(target);
        views_.push_back(view + "}");
        return static_cast<int>(views_.size()) - 1;
    }

    int addRawView(const std::vector<std::uint8_t>& data) { return addView(data, 0); }

    // No byteOffset is written, so each accessor starts at the start of its view. extra is raw
    // JSON text inserted as given.
    int addAccessor(int view, int componentType, std::size_t count, const char* type, const std::string& extra = {}) {
        std::string accessor = "{\"bufferView\":" + number(view) + ",\"componentType\":" + number(componentType) +
                               ",\"count\":" + number(count) + ",\"type\":\"" + type + "\"";
        if (!extra.empty()) accessor += "," + extra;
        accessors_.push_back(accessor + "}");
        return static_cast<int>(accessors_.size()) - 1;
    }

    // glb asks for bounds only on positions, the attribute for which glTF requires min and max.
    // checkPrimitive rejects empty position lists, so the starting extremes are always replaced.
    int addVec3(const std::vector<glm::vec3>& values, int target, bool withBounds) {
        std::string bounds;
        if (withBounds) {
            glm::vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
            for (const auto& v : values) { lo = glm::min(lo, v); hi = glm::max(hi, v); }
            bounds = "\"min\":" + floats({lo.x, lo.y, lo.z}) + ",\"max\":" + floats({hi.x, hi.y, hi.z});
        }
        return addAccessor(addView(values, target), kFloat, values.size(), "VEC3", bounds);
    }

    // Pads with zero bytes.
    void align(std::size_t to) {
        while (bytes_.size() % to != 0) bytes_.push_back(0);
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const std::vector<std::string>& views() const { return views_; }
    const std::vector<std::string>& accessors() const { return accessors_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::string> views_;
    std::vector<std::string> accessors_;
};

// Writes the value lowest byte first (little-endian), the byte order GLB headers use, so the magic
// constants come out as the tags named beside them.
void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Triangle lists (mode 4) need an index count that is a non-zero multiple of 3. Normals are
// required per vertex and texture coordinates are optional. Joints and weights come both or
// neither, one per vertex. Every index must name an existing vertex.
void checkPrimitive(const MeshPrimitive& p) {
    const std::size_t n = p.positions.size();
    if (n == 0 || p.indices.empty() || p.indices.size() % 3 != 0) throw std::invalid_argument("empty or non-triangle primitive");
    if (p.normals.size() != n) throw std::invalid_argument("primitive without a normal per vertex");
    if (!p.texCoords.empty() && p.texCoords.size() != n) throw std::invalid_argument("texture coordinates do not match the vertices");
    if (p.joints.size() != p.weights.size() || (!p.joints.empty() && p.joints.size() != n))
        throw std::invalid_argument("skin attributes do not match the vertices");
    for (const auto index : p.indices)
        if (index >= n) throw std::invalid_argument("primitive index out of range");
}

} // namespace

// A texture below 0 means none; glb writes baseColorTexture only for values of 0 or more. The
// index is not checked against the textures added.
int GltfWriter::addMaterial(const std::string& name, const glm::vec4& baseColor, int texture) {
    materials_.push_back({name, baseColor, texture});
    return static_cast<int>(materials_.size()) - 1;
}

// The PNG bytes are moved in and later written unchanged as an image buffer view.
int GltfWriter::addPngTexture(const std::string& imageName, std::vector<std::uint8_t> png) {
    if (imageName.empty()) throw std::invalid_argument("an embedded image needs a name");
    textures_.push_back({imageName, std::move(png)});
    return static_cast<int>(textures_.size()) - 1;
}

// Every primitive is checked before anything is stored, so a throw leaves meshes_ unchanged.
int GltfWriter::addMesh(const std::string& name, std::vector<MeshPrimitive> primitives) {
    for (const auto& p : primitives) checkPrimitive(p);
    meshes_.push_back({name, std::move(primitives)});
    return static_cast<int>(meshes_.size()) - 1;
}

// Stored as given: mesh, skin and child indices are not checked here.
int GltfWriter::addNode(GltfNode node) {
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size()) - 1;
}

// Joint numbers go into JOINTS_0 as unsigned bytes in glb, and the skin is capped at 255 joints.
int GltfWriter::addSkin(std::vector<int> joints, std::vector<glm::mat4> inverseBind) {
    if (joints.size() != inverseBind.size() || joints.empty() || joints.size() > 255)
        throw std::invalid_argument("a skin needs one inverse bind matrix per joint, 1 to 255 joints");
    skins_.push_back({std::move(joints), std::move(inverseBind)});
    return static_cast<int>(skins_.size()) - 1;
}

// A clip needs at least two key times, the first at 0. Each track's translations and rotations are
// either absent or one per key time. Whether the times increase is not checked.
void GltfWriter::addAnimation(AnimationClip clip) {
    if (clip.times.size() < 2 || clip.times.front() != 0.0f) throw std::invalid_argument("a clip needs keys from time 0");
    for (const auto& track : clip.tracks) {
        const bool translationOk = track.translations.empty() || track.translations.size() == clip.times.size();
        const bool rotationOk = track.rotations.empty() || track.rotations.size() == clip.times.size();
        if (!translationOk || !rotationOk) throw std::invalid_argument("clip " + clip.name + ": a track misses key times");
    }
    animations_.push_back(std::move(clip));
}

// root becomes the only node of the single scene. Sections are added in order, and each may append
// views and accessors to bin.
std::vector<std::uint8_t> GltfWriter::glb(int root) const {
    BinaryBuilder bin;
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"torvane_content\"},\"scene\":0,\"scenes\":[{\"nodes\":[" +
                       number(root) + "]}]";

    // Meshes.
    std::vector<std::string> meshJson;
    for (const auto& mesh : meshes_) {
        std::vector<std::string> primitiveJson;
        for (const auto& p : mesh.primitives) {
            // Positions get min/max bounds; normals don't.
            std::string attributes = "\"POSITION\":" + number(bin.addVec3(p.positions, kArrayBuffer, true));
            attributes += ",\"NORMAL\":" + number(bin.addVec3(p.normals, kArrayBuffer, false));
            if (!p.texCoords.empty())
                attributes += ",\"TEXCOORD_0\":" +
                              number(bin.addAccessor(bin.addView(p.texCoords, kArrayBuffer), kFloat, p.texCoords.size(), "VEC2"));
            if (!p.joints.empty()) {
                attributes += ",\"JOINTS_0\":" +
                              number(bin.addAccessor(bin.addView(p.joints, kArrayBuffer), kUnsignedByte, p.joints.size(), "VEC4"));
                attributes += ",\"WEIGHTS_0\":" +
                              number(bin.addAccessor(bin.addView(p.weights, kArrayBuffer), kFloat, p.weights.size(), "VEC4"));
            }
            // Indices are 32-bit unsigned and use the element array target.
            const int indices = bin.addAccessor(bin.addView(p.indices, kElementArrayBuffer), kUnsignedInt, p.indices.size(), "SCALAR");
            // Mode 4 means triangles; a material below 0 is left out.
            std::string primitive = "{\"attributes\":{" + attributes + "},\"indices\":" + number(indices) + ",\"mode\":4";
            if (p.material >= 0) primitive += ",\"material\":" + number(p.material);
            primitiveJson.push_back(primitive + "}");
        }
        meshJson.push_back("{\"name\":" + quoted(mesh.name) + ",\"primitives\":" + list(primitiveJson, [](auto& s) { return s; }) + "}");
    }
    json += ",\"meshes\":" + list(meshJson, [](auto& s) { return s; });

    // Every material is non-metallic and fully rough, with its colour from baseColor and, when
    // set, the texture.
    json += ",\"materials\":" + list(materials_, [](const Material& m) {
        std::string pbr = "\"baseColorFactor\":" + floats({m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a}) +
                          ",\"metallicFactor\":0,\"roughnessFactor\":1";
        if (m.texture >= 0) pbr += ",\"baseColorTexture\":{\"index\":" + number(m.texture) + "}";
        return "{\"name\":" + quoted(m.name) + ",\"pbrMetallicRoughness\":{" + pbr + "}}";
    });

    // Each PNG becomes a buffer view, and texture i uses image i. All textures share one sampler
    // with linear filtering (9729) and clamp-to-edge wrapping (33071).
    if (!textures_.empty()) {
        std::vector<std::string> images;
        for (const auto& t : textures_)
            images.push_back("{\"name\":" + quoted(t.imageName) + ",\"mimeType\":\"image/png\",\"bufferView\":" +
                             number(bin.addRawView(t.png)) + "}");
        json += ",\"images\":" + list(images, [](auto& s) { return s; });
        std::vector<std::string> textures;
        for (std::size_t i = 0; i < textures_.size(); ++i) textures.push_back("{\"sampler\":0,\"source\":" + number(i) + "}");
        json += ",\"textures\":" + list(textures, [](auto& s) { return s; });
        json += ",\"samplers\":[{\"magFilter\":9729,\"minFilter\":9729,\"wrapS\":33071,\"wrapT\":33071}]";
    }

    json += ",\"nodes\":" + list(nodes_, [](const GltfNode& n) {
        std::string node = "{\"name\":" + quoted(n.name);
        // Transforms are written even when they are the identity: the importer turns a node's
        // written transform into the single key of a track a clip does not animate.
        node += ",\"translation\":" + floats({n.translation.x, n.translation.y, n.translation.z});
        node += ",\"rotation\":" + floats({n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w});
        node += ",\"scale\":" + floats({n.scale.x, n.scale.y, n.scale.z});
        // The mesh and skin keys appear only for indices of 0 or more.
        if (n.mesh >= 0) node += ",\"mesh\":" + number(n.mesh);
        if (n.skin >= 0) node += ",\"skin\":" + number(n.skin);
        if (!n.children.empty()) node += ",\"children\":" + list(n.children, [](int c) { return number(c); });
        return node + "}";
    });

    // Inverse bind matrices are stored as MAT4 floats in a view with no target; the skeleton root
    // is the first joint listed.
    if (!skins_.empty()) {
        std::vector<std::string> skins;
        for (const auto& s : skins_) {
            const int ibm = bin.addAccessor(bin.addView(s.inverseBind, 0), kFloat, s.inverseBind.size(), "MAT4");
            skins.push_back("{\"inverseBindMatrices\":" + number(ibm) + ",\"skeleton\":" + number(s.joints.front()) +
                            ",\"joints\":" + list(s.joints, [](int j) { return number(j); }) + "}");
        }
        json += ",\"skins\":" + list(skins, [](auto& s) { return s; });
    }

    // Each clip stores its key times once, and every sampler in the clip reads that one accessor.
    // Its min is written as 0, which addAnimation has checked, and its max is the last time.
    if (!animations_.empty()) {
        std::vector<std::string> animations;
        for (const auto& clip : animations_) {
            const std::string timeBounds = "\"min\":[0],\"max\":[" + number(clip.times.back()) + "]";
            const int input = bin.addAccessor(bin.addView(clip.times, 0), kFloat, clip.times.size(), "SCALAR", timeBounds);
            std::vector<std::string> samplers;
            std::vector<std::string> channels;
            // Pairs a new sampler with a channel; the channel refers to the sampler just pushed
            // through its index, samplers.size() − 1.
            auto addChannel = [&](int output, int node, const char* path) {
                samplers.push_back("{\"input\":" + number(input) + ",\"output\":" + number(output) + ",\"interpolation\":\"LINEAR\"}");
                channels.push_back("{\"sampler\":" + number(samplers.size() - 1) + ",\"target\":{\"node\":" + number(node) +
                                   ",\"path\":\"" + path + "\"}}");
            };
            for (const auto& track : clip.tracks) {
                if (!track.translations.empty())
                    addChannel(bin.addAccessor(bin.addView(track.translations, 0), kFloat, track.translations.size(), "VEC3"),
                               track.node, "translation");
                // Rotations are copied field by field into x, y, z, w order, the order glTF reads,
                // rather than relying on the quaternion type's memory layout.
                if (!track.rotations.empty()) {
                    std::vector<glm::vec4> xyzw;
                    for (const auto& q : track.rotations) xyzw.emplace_back(q.x, q.y, q.z, q.w);
                    addChannel(bin.addAccessor(bin.addView(xyzw, 0), kFloat, xyzw.size(), "VEC4"), track.node, "rotation");
                }
            }
            animations.push_back("{\"name\":" + quoted(clip.name) + ",\"samplers\":" + list(samplers, [](auto& s) { return s; }) +
                                 ",\"channels\":" + list(channels, [](auto& s) { return s; }) + "}");
        }
        json += ",\"animations\":" + list(animations, [](auto& s) { return s; });
    }

    // Listed last because every section above may have added accessors and views.
    json += ",\"accessors\":" + list(bin.accessors(), [](auto& s) { return s; });
    json += ",\"bufferViews\":" + list(bin.views(), [](auto& s) { return s; });
    // GLB chunk lengths must be multiples of 4: the binary buffer is padded with zeros and the
    // JSON with spaces, after the buffer length has been written into it.
    bin.align(4);
    json += ",\"buffers\":[{\"byteLength\":" + number(bin.bytes().size()) + "}]}";
    while (json.size() % 4 != 0) json += ' ';

    // Layout: a 12-byte header (magic, version 2, total length), then each chunk as its length,
    // its type and its data.
    const std::vector<std::uint8_t>& binary = bin.bytes();
    std::vector<std::uint8_t> out;
    out.reserve(12 + 8 + json.size() + 8 + binary.size());
    appendU32(out, 0x46546C67u); // "glTF"
    appendU32(out, 2);
    // The total is 12 for the header, plus 8 and the JSON length, plus 8 and the binary length;
    // e.g. 400 bytes of JSON and 1000 of BIN give 1428.
    appendU32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + binary.size()));
    appendU32(out, static_cast<std::uint32_t>(json.size()));
    appendU32(out, 0x4E4F534Au); // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    appendU32(out, static_cast<std::uint32_t>(binary.size()));
    appendU32(out, 0x004E4942u); // "BIN\0"
    out.insert(out.end(), binary.begin(), binary.end());
    return out;
}

// The whole file is built before anything is opened, so an exception from glb leaves no file
// behind. The stream is checked once after the write, and any failure to open or write throws.
void GltfWriter::writeFile(const std::filesystem::path& path, int root) const {
    const auto bytes = glb(root);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

} // namespace content
