/*
 * Hands out whichever renderer the service seam currently holds.
 */
#include "Graphics/IRenderer.hpp"

#include "ServiceSeam.hpp"

IRenderer& IRenderer::instance() { return vexil::ServiceSeam<IRenderer>::get(); }

