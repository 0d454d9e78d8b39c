#pragma once
#include <cstdint>
#include <string_view>
#include "Graphics/IGpuUploader.hpp"
#include "Graphics/Resource.hpp"

struct aiTexture;

namespace vexil {

// An image decoded into 8-bit RGBA pixels (top row first) and uploaded once as a GPU
// texture, with mipmaps unless it was asked for without. Only the resource cache makes textures; everybody else gets a
// pointer from it that stays valid until the cache unloads the texture.
class texture final : public Resource {
public:
    // Decodes a .png or .jpg file and uploads it. A file that is missing or cannot be
    // decoded stops the program with "cannot load <path>: <reason>".
    explicit texture(std::string_view path, Mipmaps mipmaps = Mipmaps::yes);
    // An image embedded in a model file, keyed by its file name (may be empty): raw BGRA
    // texels are reordered to RGBA; compressed bytes are decoded. An undecodable image gives
    // an empty texture (id 0, 0 × 0) and a warning on the error stream.
    explicit texture(const aiTexture* embedded);
    ~texture() override; // frees the pixels and deletes the GPU texture

    void loadFile(std::string_view path) override; // decodes the file into the pixels; stops the program on failure
    void loadDataIntoOpenGL();                     // uploads the pixels through IGpuUploader

    int width() const { return width_; }            // pixels
    int height() const { return height_; }          // pixels
    int channels() const { return channels_; }      // channels of the source image (1 to 4); the pixels always have 4
    std::uint32_t id() const { return id_; }        // GPU texture name; 0 when nothing was uploaded
    const std::uint8_t* pixels() const { return data_; } // width × height × 4 bytes, RGBA, top row first; null if empty

private:
    void decodeFromMemory(const std::uint8_t* bytes, int length);

    std::uint8_t* data_{nullptr}; // owned; released with the decoder's free
    int width_{0};
    int height_{0};
    int channels_{0};
    std::uint32_t id_{0};
    Mipmaps mipmaps_{Mipmaps::yes};
};

} // namespace vexil
