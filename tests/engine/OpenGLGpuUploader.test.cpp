#include <gtest/gtest.h>

#include "platform/glfw/OpenGLGpuUploader.hpp"

namespace {

TEST(OpenGLGpuUploaderDeathTest, UploadingWithoutAContextStopsWithAMessage) {
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_DEATH(vexil::OpenGLGpuUploader::instance().uploadTexture(pixel, 1, 1, vexil::Mipmaps::yes),
                 "cannot upload a texture: no current OpenGL context");
}

TEST(OpenGLGpuUploader, DeletingWithoutAContextDoesNothing) {
    // Objects die with their context; a resource released after it must not crash.
    vexil::OpenGLGpuUploader::instance().deleteTexture(7);
    vexil::OpenGLGpuUploader::instance().deleteProgram(7);
}

} // namespace
