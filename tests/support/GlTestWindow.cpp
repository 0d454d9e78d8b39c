#include "support/GlTestWindow.hpp"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "Check.hpp"
#include "EngineContent.hpp"

namespace {

// The font is made by the content generator; a checkout whose generator does not write it yet
// still gets the font the game ships with (Debian's DejaVu Sans) so the text paths can be tested.
void ensureFont() {
    const std::filesystem::path font{vexil::EngineContent::current().fontPath};
    if (std::filesystem::exists(font))
        return;
    const std::filesystem::path dejaVu{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    VEXIL_CHECK(std::filesystem::exists(dejaVu), "GL tests need " + font.string() + " or " + dejaVu.string());
    std::filesystem::create_directories(font.parent_path());
    std::filesystem::copy_file(dejaVu, font);
}

// Mesa drops its driver state by unloading the driver when the window system shuts down at
// exit; LeakSanitizer then sees the driver's allocations as leaks it cannot even name.
// Keeping the GL libraries mapped leaves that memory reachable, so real leaks still stand out.
void keepGlLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            for (const char* part : {"mesa", "_dri", "libGL", "LLVM", "glapi"})
                if (name.find(part) != std::string::npos) {
                    static_cast<std::vector<std::string>*>(out)->push_back(name);
                    break;
                }
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

OpenGLRenderer& glTestRenderer() {
    static OpenGLRenderer& renderer = [] () -> OpenGLRenderer& {
        ensureFont();
        OpenGLRenderer& r = OpenGLRenderer::instance();
        r.initWindow(1280, 720, 60, "Torvane GL tests");
        r.finishSetUp();
        keepGlLibrariesLoaded();
        return r;
    }();
    return renderer;
}

vexil::color readPixel(int x, int y) {
    unsigned char rgba[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, glTestRenderer().getScreenHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

int countPixelsUnlike(int x, int y, int w, int h, const vexil::color& background) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(x, glTestRenderer().getScreenHeight() - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] != background.r || rgba[i + 1] != background.g || rgba[i + 2] != background.b) ++count;
    return count;
}
