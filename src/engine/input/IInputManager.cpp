/*
 * Hands the input service out through its seam: an installed one, otherwise the default.
 */
#include "input/IInputManager.hpp"

#include "ServiceSeam.hpp"

IInputManager& IInputManager::instance() { return vexil::ServiceSeam<IInputManager>::get(); }

