#pragma once
// The GLFW/OpenGL backend of IRenderer: the one window, frame pacing, 2D drawing, text and the
// shared state the 3D drawing (OpenGLRenderer3D.cpp) uses. Only this backend includes GL or GLFW.
//
// State rules every operation keeps (a 3D implementation in another file must keep them too):
// after each operation depth test is on, back faces are culled, alpha blending is on with
// (source alpha, one minus source alpha), polygon mode is fill and no vertex array is bound
// (restoreDrawState()). The matrices `projection`, `view`, `model` are one shared current state:
// 2D primitives set all three to the pixel projection and identities; beginMode3D/endMode3D set
// projection and view; 3D primitives draw with them as they find them.

#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>

#include "Graphics/FramePacer.hpp"
#include "Graphics/GlyphAtlas.hpp"
#include "Graphics/IRenderer.hpp"
#include "platform/glfw/OpenGLShapeBatch.hpp"

struct GLFWwindow;

namespace vexil {
class MeshResource;
class ShaderResource;
} // namespace vexil

class OpenGLRenderer final : public IRenderer {
public:
    // The one real renderer: built (no window) on first use, destroyed at process exit (closes the window).
    static OpenGLRenderer& instance();

    ~OpenGLRenderer() override;
    OpenGLRenderer(const OpenGLRenderer&) = delete;
    OpenGLRenderer& operator=(const OpenGLRenderer&) = delete;

    // --- window and frame (OpenGLRenderer.cpp) ---
    void initWindow(int width, int height, int fps, std::string_view title) override;
    void finishSetUp() override;
    bool windowShouldClose() const override;
    void closeWindow() const override;
    void beginDrawing() const override;
    void endDrawing() const override;
    void clearBackground(const vexil::color& colour) const override;
    int getScreenWidth() const override { return screenWidth; }
    int getScreenHeight() const override { return screenHeight; }
    float getFrameTime() const override { return static_cast<float>(pacer.frameTime()); }
    void setTargetFPS(float fps) override;
    void setFPSToMax() override;
    vexil::vec2D<float> getWindowContentScale() const override;
    bool isWindowFullscreen() const override;
    void toggleFullscreen() const override;
    void setWindowBorderless(bool borderless) const override;
    void showCursor() const override;
    void hideCursor() const override;
    void hideCursorUncaptured() const override;
    void beginScissorMode(int x, int y, int width, int height) const override;
    void endScissorMode() const override;
    // Replaces the arrow cursor by a PNG image (hot spot top-left); a warning on stderr if it cannot be loaded.
    void setCustomCursor(const char* path);
    // Back to the system arrow cursor.
    void resetCursor();
    // Seconds per frame that endDrawing paces to.
    float getTargetFrameTime() const { return targetFrameTime; }
    GLFWwindow* getWindow() const { return window; }
    // The drawing area became width x height pixels (a mode switch, or a resize from outside such
    // as a window manager's): the viewport, the projections and the hit tests follow it.
    void followFramebuffer(int width, int height);

    // --- 2D (OpenGLRenderer_2d.cpp) ---
    void drawCircle(int x, int y, float radius, const vexil::color& colour) const override;
    void drawCircleLines(int x, int y, float radius, const vexil::color& colour) const override;
    void drawLine(int x1, int y1, int x2, int y2, const vexil::color& colour) const override;
    void drawRectangle(int x, int y, int width, int height, const vexil::color& colour, float rotation) const override;
    void drawTriangle(const vexil::vec2D<float>& a, const vexil::vec2D<float>& b, const vexil::vec2D<float>& c,
                      const vexil::color& colour) const override;
    void drawRing(int centerX, int centerY, float innerRadius, float outerRadius, float startAngle, float endAngle,
                  const vexil::color& colour) const override;
    // The rectangle's outline (as drawRectangle, drawn as lines).
    void drawRectangleLines(int x, int y, int width, int height, const vexil::color& colour, float rotation) const;
    void drawTexture(const vexil::texture& texture, int x, int y, const vexil::color& tint) const override;
    void drawTextureEx(const vexil::texture& texture, const vexil::vec2D<float>& position, float rotation, float scale,
                       const vexil::color& tint) const override;
    // An image given by its GL texture name and size in pixels, top-left at position, scaled, multiplied by the tint.
    void drawTextureId(std::uint32_t textureId, int width, int height, const vexil::vec2D<float>& position, float scale,
                       const vexil::color& tint) const;

    // --- text (OpenGLRenderer_text.cpp) ---
    void drawText(std::string_view text, int x, int y, int fontSize, const vexil::color& colour) const override;
    int measureText(std::string_view text, int fontSize) const override;
    const vexil::GlyphAtlas& getGlyphs() const { return glyphs; }

    // --- 3D (OpenGLRenderer3D.cpp) ---
    void beginMode3D(const vexil::Camera& camera) const override;
    void endMode3D() const override;
    void drawModel(const Model3D_CMP& model, const TransformCMP& transform, float scale, const vexil::color& colour) const override;
    void drawGrid(int slices, float spacing) const override;
    void drawModelEx(const vexil::ModelNew& model, const vexil::vec3D<float>& position, const vexil::vec3D<float>& rotationAxis,
                     float rotationAngle, const vexil::vec3D<float>& scale, const vexil::color& colour) const override;
    void drawCubeWireFrame(const vexil::vec3D<float>& position, const vexil::vec3D<float>& offset, float angle, float width, float height,
                           float depth, const vexil::color& colour) const override;
    void drawPoint3D(const vexil::vec3D<float>& point, const vexil::color& colour) const override;
    void drawSphere(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const override;
    void drawLine3D(const vexil::vec3D<float>& start, const vexil::vec3D<float>& end, const vexil::color& colour) const override;
    vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera) const override;
    void drawSphereWires(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const override;
    void updateAnimations(vexil::Animator& animator, float speed) override;
    void drawCube(const vexil::vec3D<float>& center, float width, float height, float depth, const vexil::color& colour) const override;
    // Queues spheres, cubes and 3D lines until endShapeBatch draws them instanced (OpenGLShapeBatch).
    void beginShapeBatch() const override;
    void endShapeBatch() const override;
    // Every mesh of a model with one model matrix; nothing when the model lies wholly outside the view.
    void drawWholeModel(const vexil::ModelNew& shape, const glm::mat4& modelMatrix, const vexil::color& colour) const;
    // One lit mesh with a model matrix (16 floats, column-major); program null = chosen by the mesh's textures.
    void drawMeshWithTransform(const vexil::MeshResource& mesh, const float* modelMatrix, const vexil::color& colour,
                               const vexil::ShaderResource* program) const;
    // The unit cube model as lines, scaled by the sizes at center.
    void drawCubeWires(const vexil::vec3D<float>& center, float width, float height, float depth, const vexil::color& colour) const;
    // A horizontal circle of 36 segments at center's height (axis and angle not applied).
    void drawCircle3D(const vexil::vec3D<float>& center, float radius, const vexil::vec3D<float>& rotationAxis, float rotationAngle,
                      const vexil::color& colour) const;
    // 4x4 column-major matrix operations; `out` is overwritten completely.
    static void identity4x4(float* out);
    static void translationMatrix(float* out, float x, float y, float z);
    static void scaleMatrix(float* out, float x, float y, float z);
    static void rotationMatrix(float* out, float angle, float x, float y, float z);
    static void perspective(float* out, float fovy, float aspect, float nearPlane, float farPlane);
    static void ortho(float* out, float left, float right, float bottom, float top, float nearPlane, float farPlane);
    static void lookAt(float* out, const vexil::vec3D<float>& eye, const vexil::vec3D<float>& target, const vexil::vec3D<float>& up);
    static void multiply4x4(float* out, const float* a, const float* b);

    // --- helpers shared by the 2D and 3D drawing ---
    // Uploads a mat4 uniform (column-major, not transposed) to a location; -1 is ignored.
    static void setMatrix4(std::int32_t location, const float* matrix);
    // Uploads a colour to a vec4 uniform location, each channel divided by 255.
    static void setColor(std::int32_t location, const vexil::color& colour);
    // The uniform locations the renderer sets on its programs (lit meshes, 2D shapes; -1 for a
    // name the program lacks), looked up once per program: by name on every draw they were a
    // good part of a frame's cost without a GPU.
    struct ProgramUniforms {
        std::uint32_t program{0};
        std::int32_t projection{-1}, view{-1}, model{-1}, tint{-1}, viewPos{-1};
        std::int32_t lightPosition{-1}, lightAmbient{-1}, lightDiffuse{-1}, lightSpecular{-1};
        std::int32_t shininess{-1}, diffuseSampler{-1}, specularSampler{-1}, hasTexture{-1};
        std::int32_t diffuseColour{-1}, ambientColour{-1}, specularColour{-1};
        std::int32_t image{-1}; // the 2D image program's sampler
        std::int32_t bones{-1}; // the skinning program's first bone matrix (the array's elements follow it)
    };
    const ProgramUniforms& uniformsOf(std::uint32_t program) const;
    // The GL program name of a cached program, 0 for null.
    static std::uint32_t programIdOf(const vexil::ShaderResource* program);
    // The pixel projection of the current screen size (origin top-left, y down).
    glm::mat4 pixelProjection() const;
    // Puts back the state every operation leaves behind (see the top of this file).
    static void restoreDrawState();

private:
    OpenGLRenderer() = default;

    void initImageProgram(); // the one program the first picture needs
    void initShaders();      // every other program
    void initPrimitiveBuffers();
    void initFontTexture();
    // Selects a 2D program, sets the shared matrices to the pixel projection and identities, uploads them and the colour.
    void begin2D(std::uint32_t programId, const vexil::color& colour) const;
    // Uploads `floats` into a primitive buffer (whole content replaced) and draws `count` vertices of `mode`.
    void drawPrimitive(std::uint32_t vao, std::uint32_t vbo, const std::vector<float>& floats, std::uint32_t mode, int count) const;
    // Draws 3D vertices (3 floats each) from the line buffer with the basic program, the current projection and view,
    // an identity model matrix and the colour.
    void drawLines3D(const std::vector<float>& vertices, std::uint32_t mode, const vexil::color& colour) const;

public:
    // Shared renderer state (members so the 3D drawing in another file can use them).
    mutable GLFWwindow* window{nullptr};
    mutable int screenWidth{0};  // size of every 2D projection and the 3D aspect ratio
    mutable int screenHeight{0};
    int windowedWidth{0};        // the window size restored when full screen is left
    int windowedHeight{0};
    float targetFrameTime{1.0f / vexil::FramePacer::fallbackRefreshRate}; // seconds per frame endDrawing paces to
    mutable vexil::FramePacer pacer; // frame start and frame time, seconds of GLFW time

    // Programs (owned by the resource cache once it provides them) and their GL names.
    const vexil::ShaderResource* basicShader{nullptr};
    const vexil::ShaderResource* textureShader{nullptr};
    const vexil::ShaderResource* texture2DShader{nullptr};
    const vexil::ShaderResource* modelShader{nullptr};
    const vexil::ShaderResource* textShader{nullptr};
    const vexil::ShaderResource* animationShader{nullptr};
    const vexil::ShaderResource* polygon2DShader{nullptr};
    const vexil::ShaderResource* cartoonModelShader{nullptr};
    const vexil::ShaderResource* cartoonTextureShader{nullptr};
    std::uint32_t basicProgram{0};
    std::uint32_t textureProgram{0};
    std::uint32_t texture2DProgram{0};
    std::uint32_t modelProgram{0};
    std::uint32_t textProgram{0};
    std::uint32_t animationProgram{0};
    std::uint32_t polygon2DProgram{0};
    std::uint32_t cartoonModelProgram{0};
    std::uint32_t cartoonTextureProgram{0};

    // Primitive vertex arrays and their buffers (owned).
    std::uint32_t lineVAO{0}, lineVBO{0};       // 0: vec3, 3D lines, points, grid, wire frames, 3D circles
    std::uint32_t circleVAO{0}, circleVBO{0};   // 0: vec3, drawCircleLines
    std::uint32_t rectVAO{0}, rectVBO{0};       // 0: vec3, drawRectangle
    std::uint32_t quadVAO{0}, quadVBO{0};       // 0: vec2 position, 1: vec2 uv, images
    std::uint32_t textVAO{0}, textVBO{0};       // 0: vec4 (x, y, u, v), text
    std::uint32_t polygonVAO{0}, polygonVBO{0}; // 0: vec2, drawLine, drawCircle, drawTriangle, drawRing

    mutable glm::mat4 projection{1.0f}; // current matrices, column-major
    mutable glm::mat4 view{1.0f};
    mutable glm::mat4 model{1.0f};
    mutable bool in3DMode{false};                  // between beginMode3D and endMode3D
    mutable vexil::vec3D<float> cameraPosition{}; // eye of the last beginMode3D, the lighting's viewer
    mutable const vexil::ModelNew* sphereModel{nullptr}; // "assets/glb/sphere.glb", loaded on first drawSphere
    mutable const vexil::ModelNew* cubeModel{nullptr};   // "assets/glb/cube.glb", loaded on first drawCube
    mutable vexil::OpenGLShapeBatch shapeBatch;         // the shapes queued between begin/endShapeBatch
    mutable std::vector<ProgramUniforms> programUniforms;     // emptied whenever the programs are built again
    std::vector<glm::mat4> uploadedBones;               // the skinning program's bone matrices, as last uploaded

    vexil::GlyphAtlas glyphs; // the font's glyphs 0..254 and the missing-glyph fallback (textures owned)
    mutable bool setUpFinished{false};  // finishSetUp ran for the open window
    mutable bool cursorCaptured{false}; // hideCursor captured the cursor
    void* customCursor{nullptr};        // GLFWcursor* of setCustomCursor (owned)
};
