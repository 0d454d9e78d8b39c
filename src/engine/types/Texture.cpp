#include "types/Texture.hpp"

#include <assimp/texture.h>
#include <stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Check.hpp"
#include "Graphics/IGpuUploader.hpp"

namespace vexil {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string openFailureReason(int error) {
    if (error == ENOENT) return "file not found";
    return std::strerror(error);
}

std::uint8_t* copyToStbBuffer(std::size_t size) {
    // Embedded raw texels are copied into a buffer that the same free releases as decoded pixels.
    return static_cast<std::uint8_t*>(std::malloc(size));
}

} // namespace

texture::texture(std::string_view path, Mipmaps mipmaps) : Resource{path}, mipmaps_{mipmaps} {
    loadFile(path);
    loadDataIntoOpenGL();
}

texture::texture(const aiTexture* embedded) : Resource{embedded->mFilename.C_Str()} {
    if (embedded->mHeight != 0) {
        const std::size_t texels = std::size_t{embedded->mWidth} * embedded->mHeight;
        data_ = copyToStbBuffer(texels * 4);
        VEXIL_CHECK(data_ != nullptr, "out of memory for the embedded texture \"" + name + "\"");
        // Assimp stores each texel as b, g, r, a; the GPU upload wants r, g, b, a.
        for (std::size_t i = 0; i < texels; ++i) {
            const aiTexel& texel = embedded->pcData[i];
            data_[i * 4 + 0] = texel.r;
            data_[i * 4 + 1] = texel.g;
            data_[i * 4 + 2] = texel.b;
            data_[i * 4 + 3] = texel.a;
        }
        width_ = static_cast<int>(embedded->mWidth);
        height_ = static_cast<int>(embedded->mHeight);
        channels_ = 4;
        loadDataIntoOpenGL();
        return;
    }
    // A whole compressed image file whose byte length is mWidth (Assimp's convention).
    decodeFromMemory(reinterpret_cast<const std::uint8_t*>(embedded->pcData), static_cast<int>(embedded->mWidth));
    if (data_ == nullptr) {
        std::fprintf(stderr, "torvane: embedded texture \"%s\" cannot be decoded (%s); it is drawn empty\n",
                     name.c_str(), stbi_failure_reason());
        return;
    }
    loadDataIntoOpenGL();
}

texture::~texture() {
    IGpuUploader::instance().deleteTexture(id_);
    stbi_image_free(data_);
}

void texture::loadFile(std::string_view path) {
    const std::string pathText{path};
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file{std::fopen(pathText.c_str(), "rb")};
    VEXIL_CONTENT_CHECK(file != nullptr, "cannot load " + pathText + ": " + openFailureReason(errno));
    stbi_image_free(data_);
    // Never flipped: the first row in memory is the top of the picture.
    data_ = stbi_load_from_file(file.get(), &width_, &height_, &channels_, 4);
    VEXIL_CONTENT_CHECK(data_ != nullptr,
                "cannot load " + pathText + ": not a decodable image (" + stbi_failure_reason() + ")");
}

void texture::decodeFromMemory(const std::uint8_t* bytes, int length) {
    if (bytes == nullptr || length <= 0) return;
    data_ = stbi_load_from_memory(bytes, length, &width_, &height_, &channels_, 4);
    if (data_ == nullptr) width_ = height_ = channels_ = 0;
}

void texture::loadDataIntoOpenGL() {
    if (data_ == nullptr) return;
    IGpuUploader& uploader = IGpuUploader::instance();
    if (id_ != 0) uploader.deleteTexture(id_);
    id_ = uploader.uploadTexture(data_, width_, height_, mipmaps_);
}

} // namespace vexil
