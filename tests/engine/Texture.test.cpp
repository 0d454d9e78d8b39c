/*
 * Tests vexil::texture on small PNG files written on the spot with stb_image_write into a
 * temporary working directory. A RecordingGpuUploader is installed as the IGpuUploader service
 * through ScopedService, so uploads and deletions are recorded instead of reaching a GPU. Members
 * are destroyed in reverse order, so the seam is removed before the recorder and the directory go
 * away.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "ServiceSeam.hpp"
#include "support/RecordingGpuUploader.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "types/Texture.hpp"

namespace {

class TextureTest : public ::testing::Test {
protected:
    TemporaryWorkingDirectory directory;
    RecordingGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> gpuSeam{gpu};
};

TEST_F(TextureTest, PixelsAreRgbaTopRowFirstWhateverTheFileHolds) {
    struct Case {
        const char* name;
        int channels;
    };
    // A 3 × 2 picture whose top-left pixel is bright and the rest dark, in every channel layout.
    for (const Case& c : {Case{"grey.png", 1}, Case{"grey-alpha.png", 2}, Case{"rgb.png", 3}, Case{"rgba.png", 4}}) {
        SCOPED_TRACE(c.name);
        // Every byte starts dark at 20, and the first c.channels bytes are then set to 250, which
        // makes only the top-left pixel bright.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(3 * 2 * c.channels), 20);
        for (int k = 0; k < c.channels; ++k) pixels[static_cast<std::size_t>(k)] = 250;
        // The row stride is 3 pixels times the channel count, with no padding between rows.
        ASSERT_NE(stbi_write_png(c.name, 3, 2, c.channels, pixels.data(), 3 * c.channels), 0);

        const vexil::texture picture{c.name};
        EXPECT_EQ(picture.width(), 3);
        EXPECT_EQ(picture.height(), 2);
        // channels() reports what the file held, while pixels() is read below as four bytes per
        // pixel in every case.
        EXPECT_EQ(picture.channels(), c.channels);
        const std::uint8_t* p = picture.pixels();
        ASSERT_NE(p, nullptr);
        // The even channel counts (grey-alpha and RGBA) keep the written alpha of 250; the others
        // must come out opaque at 255. For grey, the one value is expected in all three colour
        // bytes.
        const std::uint8_t alpha = c.channels % 2 == 0 ? 250 : 255;
        EXPECT_EQ((std::vector<std::uint8_t>{p[0], p[1], p[2], p[3]}), (std::vector<std::uint8_t>{250, 250, 250, alpha}));
        EXPECT_EQ(p[4 * 4], 20) << "second row starts dark";
        // The recorder keeps the latest upload's first pixel, so this checks that the uploaded
        // data also starts at the top-left.
        EXPECT_EQ(gpu.uploads.back().firstPixel[0], 250) << "the upload starts at the top-left pixel";
        EXPECT_NE(picture.id(), 0u);
    }
}

TEST_F(TextureTest, OnePixelImageUploadsAndItsDestructionDeletesTheGpuTexture) {
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    ASSERT_NE(stbi_write_png("one.png", 1, 1, 4, pixel, 4), 0);
    std::uint32_t id = 0;
    {
        const vexil::texture picture{"one.png"};
        id = picture.id();
        ASSERT_EQ(gpu.uploads.size(), 1u);
        EXPECT_EQ(gpu.uploads[0].width, 1);
        EXPECT_EQ(gpu.uploads[0].height, 1);
        EXPECT_EQ(gpu.uploads[0].firstPixel, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    }
    // Leaving the scope destroys the texture, which must delete exactly the id it reported and
    // leave no live texture in the recorder.
    EXPECT_EQ(gpu.deletedTextures, std::vector<std::uint32_t>{id});
    EXPECT_TRUE(gpu.liveTextures.empty());
}

TEST(TextureDeathTest, AFileThatCannotBeOpenedStopsTheProgramWithTheReason) {
    TemporaryWorkingDirectory directory;
    RecordingGpuUploader gpu;
    vexil::ScopedService<vexil::IGpuUploader> seam{gpu};
    // A directory named folder.png opens as a path but cannot be read as an image.
    std::filesystem::create_directory("folder.png");
    EXPECT_DEATH(vexil::texture{"missing.png"}, "cannot load missing\\.png: file not found");
    // Only the prefix is matched, because the reason after the colon is not pinned here.
    EXPECT_DEATH(vexil::texture{"folder.png"}, "cannot load folder\\.png: ");
}

} // namespace
