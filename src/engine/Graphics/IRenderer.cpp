#include "Graphics/IRenderer.hpp"

#include "Check.hpp"
#include "ServiceSeam.hpp"

IRenderer& IRenderer::instance() { return vexil::ServiceSeam<IRenderer>::get(); }

// Until the OpenGL backend is linked in, a process without an installed renderer stops with a clear message.
template <>
IRenderer& vexil::ServiceSeam<IRenderer>::fallback() {
    VEXIL_FAIL("no renderer backend is built yet: install one with vexil::ScopedService<IRenderer>");
}
