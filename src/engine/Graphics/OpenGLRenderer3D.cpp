// Temporary: the 3D drawing is being written on its own branch and replaces this file.
// Until then every 3D operation draws nothing and the matrix helpers give identities.

#include "Graphics/OpenGLRenderer.hpp"

void OpenGLRenderer::beginMode3D(const vexil::Camera& camera) const {
    cameraPosition = camera.position;
    in3DMode = true;
}
void OpenGLRenderer::endMode3D() const {
    in3DMode = false;
    projection = pixelProjection();
    view = glm::mat4{1.0f};
}
void OpenGLRenderer::drawModel(const Model3D_CMP&, const TransformCMP&, float, const vexil::color&) const {}
void OpenGLRenderer::drawGrid(int, float) const {}
void OpenGLRenderer::drawModelEx(const vexil::ModelNew&, const vexil::vec3D<float>&, const vexil::vec3D<float>&, float,
                                 const vexil::vec3D<float>&, const vexil::color&) const {}
void OpenGLRenderer::drawCubeWireFrame(const vexil::vec3D<float>&, const vexil::vec3D<float>&, float, float, float, float,
                                       const vexil::color&) const {}
void OpenGLRenderer::drawPoint3D(const vexil::vec3D<float>&, const vexil::color&) const {}
void OpenGLRenderer::drawSphere(const vexil::vec3D<float>&, float, const vexil::color&) const {}
void OpenGLRenderer::drawLine3D(const vexil::vec3D<float>&, const vexil::vec3D<float>&, const vexil::color&) const {}
vexil::vec2D<float> OpenGLRenderer::getWorldToScreen(const vexil::vec3D<float>&, const vexil::Camera&) const { return {}; }
void OpenGLRenderer::drawSphereWires(const vexil::vec3D<float>&, float, const vexil::color&) const {}
void OpenGLRenderer::updateAnimations(vexil::Animator&, float) {}
void OpenGLRenderer::drawCube(const vexil::vec3D<float>&, float, float, float, const vexil::color&) const {}
void OpenGLRenderer::drawMeshWithTransform(const vexil::MeshResource&, const float*, const vexil::color&,
                                           const vexil::ShaderResource*) const {}
void OpenGLRenderer::drawCubeWires(const vexil::vec3D<float>&, float, float, float, const vexil::color&) const {}
void OpenGLRenderer::drawCircle3D(const vexil::vec3D<float>&, float, const vexil::vec3D<float>&, float, const vexil::color&) const {}

namespace {
void setIdentity(float* out) {
    for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}
} // namespace

void OpenGLRenderer::identity4x4(float* out) { setIdentity(out); }
void OpenGLRenderer::translationMatrix(float* out, float, float, float) { setIdentity(out); }
void OpenGLRenderer::scaleMatrix(float* out, float, float, float) { setIdentity(out); }
void OpenGLRenderer::rotationMatrix(float* out, float, float, float, float) { setIdentity(out); }
void OpenGLRenderer::perspective(float* out, float, float, float, float) { setIdentity(out); }
void OpenGLRenderer::ortho(float* out, float, float, float, float, float, float) { setIdentity(out); }
void OpenGLRenderer::lookAt(float* out, const vexil::vec3D<float>&, const vexil::vec3D<float>&, const vexil::vec3D<float>&) { setIdentity(out); }
void OpenGLRenderer::multiply4x4(float* out, const float*, const float*) { setIdentity(out); }
