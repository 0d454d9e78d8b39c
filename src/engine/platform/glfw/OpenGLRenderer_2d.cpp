/*
 * Draws flat 2D shapes and images in window pixel coordinates with OpenGL. Shapes pick a program
 * through begin2D, which loads a pixel projection and identity view and model into the renderer's
 * shared matrices. They then stream their vertices into their own buffer through drawPrimitive,
 * draw, and hand back to restoreDrawState. Most of them switch depth test and culling off first.
 * Images set the same uniforms from local matrices, so the shared ones stay as they were. Each
 * buffer's floats per vertex come from initPrimitiveBuffers, and every vertex list here must match
 * that layout.
 */
#include <glad/gl.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/glfw/OpenGLRenderer.hpp"
#include "platform/glfw/StreamedBuffer.hpp"
#include "Graphics/Primitives2D.hpp"

#include "types/Texture.hpp"

namespace p2d = vexil::primitives2D;

// The shared projection, view and model members are overwritten with a pixel projection and two
// identities. The shape's vertices are therefore read as window pixels, with no camera or object
// transform.
void OpenGLRenderer::begin2D(std::uint32_t programId, const vexil::color& colour) const {
    glUseProgram(programId);
    projection = pixelProjection();
    view = glm::mat4{1.0f};
    model = glm::mat4{1.0f};
    const ProgramUniforms& at = uniformsOf(programId);
    setMatrix4(at.projection, glm::value_ptr(projection));
    setMatrix4(at.view, glm::value_ptr(view));
    setMatrix4(at.model, glm::value_ptr(model));
    setColor(at.tint, colour);
}

// count is passed apart from the floats, so it must equal floats.size() divided by the array's
// floats per vertex. For example, 4 floats on the polygon array (2 per vertex) give count 2. The
// VBO is bound here because the array-buffer binding is not part of the VAO, and
// replaceStreamedBuffer writes to whatever is bound there.
void OpenGLRenderer::drawPrimitive(std::uint32_t vao, std::uint32_t vbo, const std::vector<float>& floats, std::uint32_t mode,
                                   int count) const {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    vexil::replaceStreamedBuffer(GL_ARRAY_BUFFER, floats.data(), floats.size() * sizeof(float));
    glDrawArrays(mode, 0, count);
    glBindVertexArray(0);
}

void OpenGLRenderer::drawLine(int x1, int y1, int x2, int y2, const vexil::color& colour) const {
    begin2D(polygon2DProgram, colour);
    const std::vector<float> v{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2)};
    drawPrimitive(polygonVAO, polygonVBO, v, GL_LINES, 2);
    restoreDrawState();
}

void OpenGLRenderer::drawCircleLines(int x, int y, float radius, const vexil::color& colour) const {
    begin2D(basicProgram, colour);
    // GL_LINE_LOOP joins the last point back to the first, so circleSegments points close the
    // outline.
    drawPrimitive(circleVAO, circleVBO, p2d::circleOutline(static_cast<float>(x), static_cast<float>(y), radius), GL_LINE_LOOP,
                  p2d::circleSegments);
    restoreDrawState();
}

void OpenGLRenderer::drawCircle(int x, int y, float radius, const vexil::color& colour) const {
    // Depth test and culling go off so the shape is neither hidden by depth already drawn nor
    // dropped for its winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    begin2D(polygon2DProgram, colour);
    // A fan of k vertices makes k - 2 triangles, so circleSegments + 2 vertices give one triangle
    // per segment.
    drawPrimitive(polygonVAO, polygonVBO, p2d::filledCircle(static_cast<float>(x), static_cast<float>(y), radius), GL_TRIANGLE_FAN,
                  p2d::circleSegments + 2);
    restoreDrawState();
}

void OpenGLRenderer::drawTriangle(const vexil::vec2D<float>& a, const vexil::vec2D<float>& b, const vexil::vec2D<float>& c,
                                  const vexil::color& colour) const {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    begin2D(polygon2DProgram, colour);
    drawPrimitive(polygonVAO, polygonVBO, {a.x, a.y, b.x, b.y, c.x, c.y}, GL_TRIANGLES, 3);
    restoreDrawState();
}

void OpenGLRenderer::drawRectangle(int x, int y, int width, int height, const vexil::color& colour, float /*rotation*/) const {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    begin2D(basicProgram, colour);
    // Six vertices make two triangles, and the rect array reads 3 floats per vertex, so
    // p2d::rectangle has to supply 18 floats.
    drawPrimitive(rectVAO, rectVBO,
                  p2d::rectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)),
                  GL_TRIANGLES, 6);
    restoreDrawState();
}

void OpenGLRenderer::drawRectangleLines(int x, int y, int width, int height, const vexil::color& colour, float rotation) const {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawRectangle(x, y, width, height, colour, rotation); // puts polygon mode back to fill
}

void OpenGLRenderer::drawRing(int centerX, int centerY, float innerRadius, float outerRadius, float startAngle, float endAngle,
                              const vexil::color& colour) const {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    begin2D(polygon2DProgram, colour);
    const std::vector<float> strip =
        p2d::ringStrip(static_cast<float>(centerX), static_cast<float>(centerY), innerRadius, outerRadius, startAngle, endAngle);
    // The polygon array reads 2 floats per vertex, so the count is half the floats: 40 floats draw
    // 20 vertices, which make 18 triangles of the strip.
    drawPrimitive(polygonVAO, polygonVBO, strip, GL_TRIANGLE_STRIP, static_cast<int>(strip.size() / 2));
    restoreDrawState();
}

void OpenGLRenderer::drawTextureId(std::uint32_t textureId, int width, int height, const vexil::vec2D<float>& position, float scale,
                                   const vexil::color& tint) const {
    // No window yet. An open window's image program is known to link (a broken one stops the game),
    // so nothing is asked back from GL here: a query waits for every command queued before it.
    if (texture2DProgram == 0) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(texture2DProgram);
    // Images use a local projection: the shared current matrices stay as they were.
    const glm::mat4 localProjection = pixelProjection();
    const glm::mat4 identity{1.0f};
    // The quad is built at the origin, width * scale by height * scale, and this model matrix
    // moves it to position. For example, a 64 by 32 image at scale 2 covers 128 by 64 pixels.
    const glm::mat4 translation = glm::translate(identity, glm::vec3{position.x, position.y, 0.0f});
    const ProgramUniforms& at = uniformsOf(texture2DProgram);
    setMatrix4(at.projection, glm::value_ptr(localProjection));
    setMatrix4(at.view, glm::value_ptr(identity));
    setMatrix4(at.model, glm::value_ptr(translation));
    setColor(at.tint, tint);
    // The sampler uniform is set to unit 0 to match the unit the texture is bound on.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glUniform1i(at.image, 0);
    drawPrimitive(quadVAO, quadVBO, p2d::texturedQuad(static_cast<float>(width) * scale, static_cast<float>(height) * scale), GL_TRIANGLES,
                  6);
    glBindTexture(GL_TEXTURE_2D, 0);
    restoreDrawState();
}

void OpenGLRenderer::drawTextureEx(const vexil::texture& texture, const vexil::vec2D<float>& position, float /*rotation*/, float scale,
                                   const vexil::color& tint) const {
    drawTextureId(texture.id(), texture.width(), texture.height(), position, scale, tint);
}

void OpenGLRenderer::drawTexture(const vexil::texture& texture, int x, int y, const vexil::color& tint) const {
    // Goes through the IRenderer view of this object with rotation 0 and scale 1, so the image
    // keeps its own pixel size, moved to (x, y).
    static_cast<const IRenderer&>(*this).drawTextureEx(texture, {static_cast<float>(x), static_cast<float>(y)}, 0.0f, 1.0f, tint);
}
