/*
 * Builds two small images as row-major RGB buffers, three bytes per pixel with the top row first,
 * and returns them encoded as PNG in memory. Each builder turns float colours into bytes with
 * byte() and passes the buffer to encode(), which gathers stb_image_write's output chunks into one
 * vector and throws when the writer reports failure.
 */
#include "TexturePng.hpp"
#include <stdexcept>

// The writer's functions stay private to this file, so the image generator may compile its own copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace content {
namespace {

// Clamps to 0..1, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& rgb, int width, int height) {
    std::vector<std::uint8_t> out;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3) == 0) throw std::runtime_error("PNG encoding failed");
    return out;
}

} // namespace

std::vector<std::uint8_t> heraldicPng(const glm::vec3& field, const glm::vec3& stripe) {
    constexpr int kSize = 16;
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Bands four pixels wide run along the diagonals of x + y: at x 3, y 2 the sum 5 falls
            // in band 1, so that pixel takes the 60% mix toward the stripe.
            const glm::vec3 c = ((x + y) / 4) % 2 == 0 ? field : glm::mix(field, stripe, 0.6f);
            rgb.insert(rgb.end(), {byte(c.r), byte(c.g), byte(c.b)});
        }
    return encode(rgb, kSize, kSize);
}

std::vector<std::uint8_t> skyGradientPng() {
    constexpr int kWidth = 4, kHeight = 64;
    const glm::vec3 zenith{0.45f, 0.70f, 1.00f}, horizon{0.90f, 0.96f, 1.00f}, ground{0.75f, 0.85f, 0.80f};
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < kHeight; ++y) {
        // Each row is sampled at its centre: row 0 gives 0.5 / 64.
        const float v = (static_cast<float>(y) + 0.5f) / kHeight; // 0 at the zenith, 1 at the nadir
        const glm::vec3 c = v < 0.5f ? glm::mix(zenith, horizon, v * 2.0f) : glm::mix(horizon, ground, (v - 0.5f) * 2.0f);
        for (int x = 0; x < kWidth; ++x) rgb.insert(rgb.end(), {byte(c.r), byte(c.g), byte(c.b)});
    }
    return encode(rgb, kWidth, kHeight);
}

} // namespace content
