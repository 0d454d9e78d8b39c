// The renderer's 3D drawing: perspective camera, lit meshes and whole models, skinning matrices,
// the unit sphere and cube, 3D line primitives and the projection of points to pixels.
// The arithmetic lives in Primitives3D (tested headless); this file feeds it to OpenGL.

#include <glad/gl.h>

#include <cmath>
#include <string>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Graphics/Animator.hpp"
#include "Graphics/MeshResource.hpp"
#include "platform/glfw/OpenGLRenderer.hpp"
#include "Graphics/Primitives3D.hpp"
#include "Graphics/ResourceManager.hpp"
#include "Graphics/ShaderResource.hpp"
#include "records/Model3D_CMP.hpp"
#include "records/TransformCMP.hpp"
#include "types/Model.hpp"
#include "types/Texture.hpp"

namespace p3d = vexil::primitives3D;

namespace {

// The one fixed light of every lit mesh, in render space.
constexpr float lightPosition[3] = {10.0f, 10.0f, 10.0f};
// The fixed light's ambient, diffuse and specular strengths, each uploaded as a vec3 on every lit
// draw by drawMeshWithTransform.
constexpr float lightAmbient[3] = {0.2f, 0.2f, 0.2f};
constexpr float lightDiffuse[3] = {0.8f, 0.8f, 0.8f};
constexpr float lightSpecular[3] = {1.0f, 1.0f, 1.0f};

glm::vec3 toGlm(const vexil::vec3D<float>& v) { return {v.x, v.y, v.z}; }

// glm keeps matrices column-major, so value_ptr yields the 16 floats in the order the static
// matrix helpers promise; out must hold 16 floats.
void copyOut(float* out, const glm::mat4& m) {
    const float* p = glm::value_ptr(m);
    for (int i = 0; i < 16; ++i) out[i] = p[i];
}

// Triangles, or the lines and points of meshes whose faces have 2 or 1 indices.
GLenum primitiveOf(const vexil::MeshResource& mesh) {
    // A face size of 1 or 2 picks points or lines; any other value, 3 or 0 alike, draws triangles.
    switch (mesh.faceSize) {
    case 1: return GL_POINTS;
    case 2: return GL_LINES;
    default: return GL_TRIANGLES;
    }
}

// One of the unit shapes, through the cache (loaded on first use). Looked up on every draw rather
// than kept: the cache spares them in unloadModels, but unloadAll drops them.
const vexil::ModelNew* unitShape(std::string_view path) { return vexil::ResourceManager::instance().getModel(path); }

} // namespace

// Sets only projection and view; model is left alone because each 3D primitive sets its own. The
// eye is kept for drawMeshWithTransform's viewPos.
void OpenGLRenderer::beginMode3D(const vexil::Camera& camera) const {
    cameraPosition = camera.position;
    in3DMode = true;
    // The aspect ratio follows the current framebuffer: 1280 x 720 gives about 1.778.
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    projection = p3d::cameraProjection(camera.fovy, aspect, p3d::modePi);
    view = p3d::lookAt(camera.position, camera.target, camera.up);
}

// Puts the 2D defaults back for projection and view; 2D primitives reset model themselves.
void OpenGLRenderer::endMode3D() const {
    in3DMode = false;
    projection = pixelProjection();
    view = glm::mat4{1.0f};
}

void OpenGLRenderer::drawMeshWithTransform(const vexil::MeshResource& mesh, const float* modelMatrix, const vexil::color& colour,
                                           const vexil::ShaderResource* program) const {
    const bool textured = !mesh.diffuseTextures.empty();
    // With no program given, the textured or untextured cartoon program is picked. Even when a
    // program is given, the textured flag still decides which uniforms and textures are set below.
    if (program == nullptr) program = textured ? cartoonTextureShader : cartoonModelShader;
    const std::uint32_t id = programIdOf(program);
    // Locations come from the per-program cache; a name the program lacks is -1, and GL ignores
    // uniform calls at -1, so every program can take the same uploads.
    const ProgramUniforms& at = uniformsOf(id);
    glUseProgram(id);
    setMatrix4(at.projection, glm::value_ptr(projection));
    setMatrix4(at.view, glm::value_ptr(view));
    setMatrix4(at.model, modelMatrix);
    setColor(at.tint, colour);
    // The viewer for the lighting is the eye of the last beginMode3D, not the matrices passed in.
    glUniform3f(at.viewPos, cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform3fv(at.lightPosition, 1, lightPosition);
    glUniform3fv(at.lightAmbient, 1, lightAmbient);
    glUniform3fv(at.lightDiffuse, 1, lightDiffuse);
    glUniform3fv(at.lightSpecular, 1, lightSpecular);
    glUniform1f(at.shininess, mesh.shininess);
    if (textured) {
        glUniform1i(at.diffuseSampler, 0);
        // Every diffuse texture is bound in turn to unit 0, so only the last one is bound when the
        // mesh is drawn.
        for (const vexil::texture* picture : mesh.diffuseTextures) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, picture->id());
        }
        glUniform1i(at.specularSampler, 1);
        // The same for unit 1; with no specular textures, unit 1 keeps whatever it had.
        for (const vexil::texture* picture : mesh.specularTextures) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, picture->id());
        }
        // Unit 0 is left active, so later binds without a glActiveTexture call land on unit 0.
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(at.hasTexture, 1);
    } else {
        // Untextured meshes take their diffuse, ambient and specular colours from the mesh's
        // material.
        glUniform3fv(at.diffuseColour, 1, glm::value_ptr(mesh.diffuse));
        glUniform3fv(at.ambientColour, 1, glm::value_ptr(mesh.ambient));
        glUniform3fv(at.specularColour, 1, glm::value_ptr(mesh.specular));
        glUniform1i(at.hasTexture, 0);
    }
    // The mesh's vertex array carries its buffers; with indices, the element buffer is read from
    // offset 0 as unsigned ints.
    glBindVertexArray(mesh.VAO);
    if (!mesh.indices.empty())
        glDrawElements(primitiveOf(mesh), static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(primitiveOf(mesh), 0, static_cast<GLsizei>(mesh.vertices.size()));
    // Unbinds the mesh's vertex array and restores the shared state for the next operation.
    restoreDrawState();
}

// Translate, then rotate, then scale: a vertex is scaled first, turned about the axis, then moved
// to position. The angle is in degrees; 90 becomes about 1.571 radians.
void OpenGLRenderer::drawModelEx(const vexil::ModelNew& shape, const vexil::vec3D<float>& position, const vexil::vec3D<float>& rotationAxis,
                                 float rotationAngle, const vexil::vec3D<float>& scale, const vexil::color& colour) const {
    glm::mat4 m = glm::translate(glm::mat4{1.0f}, toGlm(position));
    m = glm::rotate(m, rotationAngle * p3d::modePi / 180.0f, toGlm(rotationAxis));
    m = glm::scale(m, toGlm(scale));
    drawWholeModel(shape, m, colour);
}

// Draws nothing when the component has no model. The rotation turns about the y axis and goes to
// glm::rotate unconverted, so it is in radians; the scale is uniform.
void OpenGLRenderer::drawModel(const Model3D_CMP& component, const TransformCMP& transform, float scale, const vexil::color& colour) const {
    if (component.model == nullptr) return;
    glm::mat4 m = glm::translate(glm::mat4{1.0f}, glm::vec3{transform.x, transform.y, transform.z});
    m = glm::rotate(m, component.rotation, glm::vec3{0.0f, 1.0f, 0.0f});
    m = glm::scale(m, glm::vec3{scale});
    drawWholeModel(*component.model, m, colour);
}

// Skinned models draw every mesh with the bone matrices of the last updateAnimations, which also
// bound where their vertices can land.
void OpenGLRenderer::drawWholeModel(const vexil::ModelNew& shape, const glm::mat4& modelMatrix, const vexil::color& colour) const {
    // Tests the full clip matrix against the model's bounds, widened by the last uploaded bone
    // matrices for skinned vertices.
    if (!shape.bounds.mayShow(projection * view * modelMatrix, uploadedBones)) return;
    // Any model with animations takes the skinning program for all its meshes; the others get
    // null, so each mesh picks its program by its textures.
    const vexil::ShaderResource* program = shape.animations.empty() ? nullptr : animationShader;
    for (const auto& mesh : shape.meshes) drawMeshWithTransform(*mesh, glm::value_ptr(modelMatrix), colour, program);
}

// Advances the clip by frame time times speed: 0.016 s at speed 2 moves it 0.032 s.
void OpenGLRenderer::updateAnimations(vexil::Animator& animator, float speed) {
    animator.updateAnimation(static_cast<float>(pacer.frameTime()) * speed);
    // Only the clip's own bones: the whole array (8 KiB) is more than Mesa's threaded GL queues,
    // so uploading it made the game thread wait for the GL thread at every skinned model.
    const std::span<const glm::mat4> matrices = animator.usedBoneMatrices();
    if (matrices.empty()) return; // no clip yet: draws keep the previous upload
    // The copy lets drawWholeModel's bounds test use the same matrices the shader has.
    uploadedBones.assign(matrices.begin(), matrices.end());
    // Uniform uploads go to the program in use, so the skinning program is selected first and
    // stays selected.
    glUseProgram(animationProgram);
    // The array's elements are consecutive locations: one call uploads them all.
    glUniformMatrix4fv(uniformsOf(animationProgram).bones, static_cast<GLsizei>(matrices.size()), GL_FALSE,
                       glm::value_ptr(matrices.front()));
}

// A lone sphere is a batch of one, so that it looks the same inside a batch and out of one.
void OpenGLRenderer::drawSphere(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const {
    // Outside a batch this opens one, queues the sphere and flushes at once; inside a batch it
    // only queues. The radius is used as the size on all three axes.
    const bool alone = !shapeBatch.active();
    if (alone) shapeBatch.begin();
    shapeBatch.add(vexil::OpenGLShapeBatch::Shape::Sphere, center, {radius, radius, radius}, colour);
    if (alone) endShapeBatch();
}

void OpenGLRenderer::drawCube(const vexil::vec3D<float>& center, float width, float height, float depth, const vexil::color& colour) const {
    // Inside a batch the cube is queued with its three sizes; outside one it is drawn at once from
    // the unit cube model.
    if (shapeBatch.active()) return shapeBatch.add(vexil::OpenGLShapeBatch::Shape::Cube, center, {width, height, depth}, colour);
    // The same cache path endShapeBatch uses for the batch's cube.
    const vexil::ModelNew* cube = unitShape(vexil::ResourceManager::unitShapes[1]);
    if (cube == nullptr) return;
    // Scale is applied before translation: a vertex at (1, 1, 1) with sizes 2, 4, 6 and center
    // (10, 0, 0) lands at (12, 4, 6).
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4{1.0f}, toGlm(center)), glm::vec3{width, height, depth});
    // Drawn with the basic program rather than the cartoon programs a null program would pick.
    for (const auto& mesh : cube->meshes) drawMeshWithTransform(*mesh, glm::value_ptr(m), colour, basicShader);
}

void OpenGLRenderer::beginShapeBatch() const { shapeBatch.begin(); }

// The batch's cubes are the unit cube of one mesh; when its model is missing they are skipped, as
// drawCube skips it.
void OpenGLRenderer::endShapeBatch() const {
    // Yields the model's mesh only when the model exists and has exactly one mesh; otherwise null.
    const auto onlyMesh = [](std::string_view path) -> const vexil::MeshResource* {
        const vexil::ModelNew* shape = unitShape(path);
        return shape != nullptr && shape->meshes.size() == 1 ? shape->meshes.front().get() : nullptr;
    };
    vexil::OpenGLShapeBatch::Target target;
    target.cube = onlyMesh(vexil::ResourceManager::unitShapes[1]);
    // Both batch programs come through the resource cache on each flush, which loads them on first
    // use.
    target.sphereProgram = vexil::ResourceManager::instance().getShader("shaders/sphereVertex.glsl", "shaders/sphereFragment.glsl");
    target.program = vexil::ResourceManager::instance().getShader("shaders/shapeBatchVertex.glsl", "shaders/shapeBatchFragment.glsl");
    // The matrices current at flush time are used, so every queued shape is drawn with the camera
    // active when endShapeBatch runs, not when it was added.
    target.projection = projection;
    target.view = view;
    shapeBatch.flush(target);
    restoreDrawState();
}

// The unit sphere's mesh as lines: its edges, not the disc drawSphere shows.
void OpenGLRenderer::drawSphereWires(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const {
    // Draws nothing when the unit sphere model cannot be had. Scaling by radius before translating
    // puts the sphere at center.
    const vexil::ModelNew* sphere = unitShape(vexil::ResourceManager::unitShapes[0]);
    if (sphere == nullptr) return;
    const glm::mat4 m = glm::scale(glm::translate(glm::mat4{1.0f}, toGlm(center)), glm::vec3{radius});
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    for (const auto& mesh : sphere->meshes) drawMeshWithTransform(*mesh, glm::value_ptr(m), colour, basicShader); // puts fill back
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void OpenGLRenderer::drawCubeWires(const vexil::vec3D<float>& center, float width, float height, float depth, const vexil::color& colour) const {
    // Line polygon mode turns drawCube's triangles into their edges; fill is set back afterwards
    // to keep the state rule.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawCube(center, width, height, depth, colour);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void OpenGLRenderer::drawLines3D(const std::vector<float>& vertices, std::uint32_t mode, const vexil::color& colour) const {
    glUseProgram(basicProgram);
    // The shared model matrix becomes identity: these vertices are already world positions.
    model = glm::mat4{1.0f};
    const ProgramUniforms& at = uniformsOf(basicProgram);
    setMatrix4(at.projection, glm::value_ptr(projection));
    setMatrix4(at.view, glm::value_ptr(view));
    setMatrix4(at.model, glm::value_ptr(model));
    setColor(at.tint, colour);
    // Three floats per vertex: six floats give two vertices, which make one line.
    drawPrimitive(lineVAO, lineVBO, vertices, mode, static_cast<int>(vertices.size() / 3));
    restoreDrawState();
}

void OpenGLRenderer::drawLine3D(const vexil::vec3D<float>& start, const vexil::vec3D<float>& end, const vexil::color& colour) const {
    // In a batch the line is queued with its two end points in place of a center and size.
    if (shapeBatch.active()) return shapeBatch.add(vexil::OpenGLShapeBatch::Shape::Line, start, end, colour);
    drawLines3D({start.x, start.y, start.z, end.x, end.y, end.z}, GL_LINES, colour);
}

void OpenGLRenderer::drawPoint3D(const vexil::vec3D<float>& point, const vexil::color& colour) const {
    // Points are drawn 5 pixels wide.
    glPointSize(5.0f);
    drawLines3D({point.x, point.y, point.z}, GL_POINTS, colour);
}

void OpenGLRenderer::drawGrid(int slices, float spacing) const {
    // The grid's end points come from Primitives3D and are drawn as separate opaque grey lines.
    drawLines3D(p3d::grid(slices, spacing), GL_LINES, vexil::color{128, 128, 128, 255});
}

void OpenGLRenderer::drawCircle3D(const vexil::vec3D<float>& center, float radius, const vexil::vec3D<float>& /*axis: not applied*/,
                                  float /*angle: not applied*/, const vexil::color& colour) const {
    // A line loop joins the last point back to the first, closing the circle.
    drawLines3D(p3d::circle3D(center, radius), GL_LINE_LOOP, colour);
}

void OpenGLRenderer::drawCubeWireFrame(const vexil::vec3D<float>& position, const vexil::vec3D<float>& offset, float angle, float width,
                                       float height, float depth, const vexil::color& colour) const {
    // The end points come in pairs, each pair drawn as its own line.
    drawLines3D(p3d::cubeWireFrame(position, offset, angle, width, height, depth), GL_LINES, colour);
}

// Builds the camera's matrices from the screen size and maps the point to pixels with them.
vexil::vec2D<float> OpenGLRenderer::getWorldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera) const {
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    // Leaves the camera's matrices current, as beginMode3D would.
    projection = p3d::cameraProjection(camera.fovy, w / h, p3d::projectionPi);
    view = p3d::lookAt(camera.position, camera.target, camera.up);
    return p3d::worldToScreen(point, projection, view, w, h);
}

// Each helper builds the matrix in glm and copies its 16 column-major floats out.
void OpenGLRenderer::identity4x4(float* out) { copyOut(out, glm::mat4{1.0f}); }

void OpenGLRenderer::translationMatrix(float* out, float x, float y, float z) {
    copyOut(out, glm::translate(glm::mat4{1.0f}, glm::vec3{x, y, z}));
}

void OpenGLRenderer::scaleMatrix(float* out, float x, float y, float z) { copyOut(out, glm::scale(glm::mat4{1.0f}, glm::vec3{x, y, z})); }

// The axis is normalised unless its length is 0.0001 or less, when it is used as given. The angle
// is in radians: pi/2 about (0, 0, 1) gives c = 0, s = 1, t = 1, so the first column is (0, 1, 0)
// and x turns onto y.
void OpenGLRenderer::rotationMatrix(float* out, float angle, float x, float y, float z) {
    glm::vec3 axis{x, y, z};
    if (glm::length(axis) > 0.0001f) axis = glm::normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    glm::mat4 m{0.0f};
    m[0] = {t * axis.x * axis.x + c, t * axis.x * axis.y + s * axis.z, t * axis.x * axis.z - s * axis.y, 0.0f};
    m[1] = {t * axis.x * axis.y - s * axis.z, t * axis.y * axis.y + c, t * axis.y * axis.z + s * axis.x, 0.0f};
    m[2] = {t * axis.x * axis.z + s * axis.y, t * axis.y * axis.z - s * axis.x, t * axis.z * axis.z + c, 0.0f};
    m[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    copyOut(out, m);
}

// fovy is in radians: pi/2 gives f = 1, so x is divided by the aspect ratio and y is kept. The -1
// in column 2, row 3 puts -z into w for the perspective divide; the near and far planes must
// differ.
void OpenGLRenderer::perspective(float* out, float fovy, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovy / 2.0f);
    glm::mat4 m{0.0f};
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][2] = (farPlane + nearPlane) / (nearPlane - farPlane);
    m[2][3] = -1.0f;
    m[3][2] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    copyOut(out, m);
}

// Maps left..right onto -1..1: for 0..800 the x scale is 0.0025 and the offset is -1, so x = 0
// goes to -1 and x = 800 to 1.
void OpenGLRenderer::ortho(float* out, float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    glm::mat4 m{0.0f};
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = -2.0f / (farPlane - nearPlane);
    m[3][0] = -(right + left) / (right - left);
    m[3][1] = -(top + bottom) / (top - bottom);
    m[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m[3][3] = 1.0f;
    copyOut(out, m);
}

void OpenGLRenderer::lookAt(float* out, const vexil::vec3D<float>& eye, const vexil::vec3D<float>& target, const vexil::vec3D<float>& up) {
    copyOut(out, p3d::lookAt(eye, target, up));
}

// Both inputs are read into matrices before anything is written, so out may be the same array as a
// or b. The result is a times b, so b acts on a vector first.
void OpenGLRenderer::multiply4x4(float* out, const float* a, const float* b) {
    copyOut(out, glm::make_mat4(a) * glm::make_mat4(b));
}
