#include "input/IInputManager.hpp"

#include "Check.hpp"
#include "ServiceSeam.hpp"

IInputManager& IInputManager::instance() { return vexil::ServiceSeam<IInputManager>::get(); }

// Until the OpenGL backend is linked in, a process without an installed input stops with a clear message.
template <>
IInputManager& vexil::ServiceSeam<IInputManager>::fallback() {
    VEXIL_FAIL("no input backend is built yet: install one with vexil::ScopedService<IInputManager>");
}
