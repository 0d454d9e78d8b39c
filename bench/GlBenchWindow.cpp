/*
 * window() enters the run directory and installs the content on every call, but opens the window,
 * finishes the renderer's setup and starts the resource cache only while the renderer has no
 * window yet.
 */
#include "GlBenchWindow.hpp"

#include <cstdlib>
#include <filesystem>

#include "BenchRunDirectory.hpp"
#include "Graphics/ResourceManager.hpp"
#include "content/GameContent.hpp"
#include "platform/glfw/OpenGLRenderer.hpp"

namespace glBench {

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

OpenGLRenderer& window() {
    benchRun::enter(); // content paths are relative to the run directory
    vexil::EngineContent::install(GameContent::forEngine());
    OpenGLRenderer& renderer = OpenGLRenderer::instance();
    // A null window is the sign that nothing has opened it yet, so the window is opened once per
    // process.
    if (renderer.getWindow() == nullptr) {
        renderer.initWindow(1280, 720, 60, "Torvane benchmark");
        renderer.finishSetUp();
        vexil::ResourceManager::instance().init();
    }
    return renderer;
}

} // namespace glBench
