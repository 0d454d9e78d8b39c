// The process-wide services of a fuzz target that runs game systems without a window, a sound
// card or the scene table. The game gets these from its OpenGL, FMOD and scene code; here the
// seams fall back to services that draw, upload and hear nothing, and the parts no fuzzed path
// should reach stop the program saying so.
#include <cstdio>
#include <cstdlib>

#include "Audio/ISoundEngine.hpp"
#include "Graphics/IGpuUploader.hpp"
#include "Graphics/IRenderer.hpp"
#include "Graphics/NullGpuUploader.hpp"
#include "Graphics/NullRenderer.hpp"
#include "ServiceSeam.hpp"
#include "net/server/NoKeyboard.hpp"
#include "scenes/SceneRegistry.hpp"

namespace {

[[noreturn]] void unreachable(const char* what) {
    std::fprintf(stderr, "fuzz target reached %s, which it does not have\n", what);
    std::abort();
}

} // namespace

template <>
vexil::IGpuUploader& vexil::ServiceSeam<vexil::IGpuUploader>::fallback() {
    static NullGpuUploader uploader;
    return uploader;
}
vexil::IGpuUploader& vexil::IGpuUploader::instance() { return ServiceSeam<IGpuUploader>::get(); }

template <>
IRenderer& vexil::ServiceSeam<IRenderer>::fallback() {
    static NullRenderer renderer;
    return renderer;
}

template <>
IInputManager& vexil::ServiceSeam<IInputManager>::fallback() {
    static NoKeyboard keyboard;
    return keyboard;
}

template <>
ISoundEngine& vexil::ServiceSeam<ISoundEngine>::fallback() {
    unreachable("the sound engine");
}

const SceneRow* SceneRegistry::find(SceneType) { unreachable("the scene table"); }
