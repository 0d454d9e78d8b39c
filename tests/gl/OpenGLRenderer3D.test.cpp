/*
 * Checks OpenGLRenderer's 3D drawing against a real GL context by drawing small scenes and reading
 * pixels back. Each test takes the shared renderer from glTestRenderer(), clears to `background`,
 * draws between beginMode3D and endMode3D, and uses getWorldToScreen to find where chosen world
 * points land. Pixels come back through readPixel or glReadPixels; glReadPixels fills rows from
 * the bottom up, so its indices are converted from the top-down screen coordinates that projection
 * returns. Several tests draw the same scene two ways and require identical pixels: mesh against
 * disc spheres, and model draws against mesh-by-mesh draws.
 */
#include "platform/glfw/OpenGLRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glad/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "Graphics/Animation.hpp"
#include "Graphics/Animator.hpp"
#include "Graphics/ResourceManager.hpp"
#include "Graphics/ShaderResource.hpp"
#include "support/GlTestWindow.hpp"
#include "types/Model.hpp"

namespace {

// Clear colour used as the "nothing drawn here" reference by every pixel check below.
const vexil::color background{20, 30, 40, 255};
const vexil::color blueTint{0, 0, 255, 255};

// Sum of the three colour channels, from 0 to 765; alpha is ignored.
int brightness(const vexil::color& c) { return c.r + c.g + c.b; }

// Every pixel of the screen, top row first.
std::vector<vexil::color> screenPixels(const OpenGLRenderer& r) {
    // Takes every second column of every second row, so each sample stands for about four screen
    // pixels.
    std::vector<vexil::color> pixels;
    for (int y = 0; y < r.getScreenHeight(); y += 2)
        for (int x = 0; x < r.getScreenWidth(); x += 2) pixels.push_back(readPixel(x, y));
    return pixels;
}

// The whole screen in one read, bottom row first.
std::vector<unsigned char> wholeScreen(const OpenGLRenderer& r) {
    // Four bytes per pixel for GL_RGBA with GL_UNSIGNED_BYTE; the sizes are widened to size_t
    // before multiplying so the product is not formed in int.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(r.getScreenWidth()) * static_cast<std::size_t>(r.getScreenHeight()) * 4);
    glReadPixels(0, 0, r.getScreenWidth(), r.getScreenHeight(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

int countDifferent(const std::vector<vexil::color>& a, const std::vector<vexil::color>& b) {
    int different = 0;
    // Compares by index and expects both vectors to have the same length, as screenPixels gives
    // for one renderer.
    for (std::size_t i = 0; i < a.size(); ++i) different += a[i] == b[i] ? 0 : 1;
    return different;
}

// Returns screen coordinates with y counting down from the top, the same convention readPixel
// uses.
vexil::vec2D<float> project(const OpenGLRenderer& r, const vexil::vec3D<float>& p, const vexil::Camera& camera) {
    return r.getWorldToScreen(p, camera);
}

} // namespace

// Each entry pairs a label for the failure message with one of the renderer's mesh programs.
TEST(OpenGLRenderer3D, EveryMeshProgramCompilesAndLinks) {
    OpenGLRenderer& r = glTestRenderer();
    const std::pair<const char*, const vexil::ShaderResource*> programs[] = {
        {"animation", r.animationShader},     {"cartoonModel", r.cartoonModelShader}, {"cartoonTexture", r.cartoonTextureShader},
        {"model", r.modelShader},             {"texture", r.textureShader}};
    for (const auto& [name, program] : programs) {
        // ASSERT stops the test at the first null program, so the linked() call below never
        // dereferences null.
        ASSERT_NE(program, nullptr) << name;
        EXPECT_TRUE(program->linked()) << name;
    }
}

// The renderer's projection must agree with glm's perspective and lookAt for the same camera, and
// projecting must leave that camera set for later draws.
TEST(OpenGLRenderer3D, WorldToScreenMatchesGlmAndLeavesTheCameraCurrent) {
    OpenGLRenderer& r = glTestRenderer();
    const float w = static_cast<float>(r.getScreenWidth());
    const float h = static_cast<float>(r.getScreenHeight());
    const vexil::Camera camera{{4.0f, 3.0f, 6.0f}, {0.5f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, 50.0f};
    // The near plane of 0.1 and far plane of 1000 must match the renderer's own, or
    // depth-independent x and y would still agree but the test would no longer mirror its
    // projection.
    const glm::mat4 reference = glm::perspective(glm::radians(50.0f), w / h, 0.1f, 1000.0f);
    const glm::mat4 lookAt = glm::lookAt(glm::vec3{4, 3, 6}, glm::vec3{0.5f, 0.5f, 0}, glm::vec3{0, 1, 0});
    for (const vexil::vec3D<float> p : {vexil::vec3D<float>{0.5f, 0.5f, 0.0f}, {0, 0, 0}, {1, 2, -1}, {-2, 0.5f, 1}, {3, -1, 2}}) {
        const glm::vec3 expected = glm::project(glm::vec3{p.x, p.y, p.z}, lookAt, reference, glm::vec4{0, 0, w, h});
        const vexil::vec2D<float> got = project(r, p, camera);
        EXPECT_NEAR(got.x, expected.x, 0.05f) << p.x << ", " << p.y << ", " << p.z;
        // glm::project counts y up from the bottom of the viewport, so it is flipped with h minus
        // y before comparing.
        EXPECT_NEAR(got.y, h - expected.y, 0.05f) << "pixels count from the top";
    }
    // The camera target lies on the view axis, so it must land at the exact screen centre, for
    // example (400, 300) on an 800 by 600 screen.
    const vexil::vec2D<float> centre = project(r, camera.target, camera);
    EXPECT_NEAR(centre.x, w / 2, 0.01f);
    EXPECT_NEAR(centre.y, h / 2, 0.01f);

    // The camera stays current: a line drawn next, outside 3D mode, lands where the point projects.
    r.clearBackground(background);
    const vexil::vec3D<float> a{-1.0f, 1.0f, 0.0f}, b{2.0f, 1.0f, 0.0f};
    const vexil::vec2D<float> mid = project(r, {0.5f, 1.0f, 0.0f}, camera);
    // Drawn without beginMode3D, so the line can only land at `mid` if the camera from the last
    // project call is still in use.
    r.drawLine3D(a, b, vexil::Red);
    // A 5 by 5 box centred on the projected midpoint, from mid - 2 to mid + 2, must hold at least
    // one pixel other than the background.
    EXPECT_GT(countPixelsUnlike(static_cast<int>(mid.x) - 2, static_cast<int>(mid.y) - 2, 5, 5, background), 0);
}

TEST(OpenGLRenderer3D, LitCubeShowsItsLitAndShadedFacesWhereTheyProject) {
    OpenGLRenderer& r = glTestRenderer();
    vexil::ModelNew* cube = vexil::ResourceManager::instance().getModel("assets/glb/cube.glb");
    ASSERT_NE(cube, nullptr);
    // From above, behind and to the left: the top face turns to the light at (10, 10, 10), the
    // -x and -z faces away from it.
    const vexil::Camera camera{{-3.0f, 2.5f, -2.5f}, {0, 0, 0}, {0, 1, 0}, 45.0f};
    r.clearBackground(background);
    r.beginMode3D(camera);
    r.drawModelEx(*cube, {0, 0, 0}, {0, 1, 0}, 0.0f, {1, 1, 1}, vexil::White);
    // Pixels are read before endMode3D, straight after the draw.
    const vexil::color top = readPixel(static_cast<int>(project(r, {0, 0.5f, 0}, camera).x),
                                       static_cast<int>(project(r, {0, 0.5f, 0}, camera).y));
    const vexil::vec2D<float> sideX = project(r, {-0.5f, 0, 0}, camera);
    const vexil::vec2D<float> sideZ = project(r, {0, 0, -0.5f}, camera);
    const vexil::color left = readPixel(static_cast<int>(sideX.x), static_cast<int>(sideX.y));
    const vexil::color right = readPixel(static_cast<int>(sideZ.x), static_cast<int>(sideZ.y));
    // A point one unit above the top face, so it must show background.
    const vexil::vec2D<float> outside = project(r, {0, 1.5f, 0}, camera);
    r.endMode3D();

    EXPECT_EQ(readPixel(static_cast<int>(outside.x), static_cast<int>(outside.y)), background) << "nothing drawn above the cube";
    for (const vexil::color& face : {top, left, right}) EXPECT_NE(face, background);
    // A margin of 60 in summed channels keeps the check clear of small shading noise.
    EXPECT_GT(brightness(top), brightness(left) + 60) << "the face towards the light is brighter";
    EXPECT_GT(brightness(top), brightness(right) + 60);
    // Equal red and green means the shading scaled all channels alike.
    EXPECT_EQ(top.r, top.g) << "a white cube under a white light stays grey";

    // The tint multiplies the lit colour.
    r.clearBackground(background);
    r.beginMode3D(camera);
    // Pure red tint: if it multiplies the lit colour, green falls to near zero while red stays
    // high.
    r.drawModelEx(*cube, {0, 0, 0}, {0, 1, 0}, 0.0f, {1, 1, 1}, vexil::color{255, 0, 0, 255});
    const vexil::vec2D<float> topAt = project(r, {0, 0.5f, 0}, camera);
    r.endMode3D();
    const vexil::color tinted = readPixel(static_cast<int>(topAt.x), static_cast<int>(topAt.y));
    EXPECT_GT(tinted.r, 100);
    EXPECT_LT(tinted.g, 10);
}

TEST(OpenGLRenderer3D, UnitShapesAreDrawnFlatAtTheirCentreAndSize) {
    OpenGLRenderer& r = glTestRenderer();
    // Camera straight down the z axis, so the screen's horizontal and vertical match world x and
    // y.
    const vexil::Camera camera{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 45.0f};
    r.clearBackground(background);
    r.beginMode3D(camera);
    r.drawSphere({-2, 0, 0}, 1.0f, vexil::Green);
    // Width 1, height 2 and depth 1 around (2, 0, 0), so the cube spans y from -1 to 1 and its
    // front face sits at z = 0.5.
    r.drawCube({2, 0, 0}, 1.0f, 2.0f, 1.0f, blueTint);
    const vexil::vec2D<float> sphere = project(r, {-2, 0, 0}, camera);
    // 1.2 units above the centre lies outside the radius of 1, so this pixel must stay background.
    const vexil::vec2D<float> sphereEdgeOut = project(r, {-2, 1.2f, 0}, camera);
    const vexil::vec2D<float> cubeTopIn = project(r, {2, 0.9f, 0.5f}, camera);
    const vexil::vec2D<float> cubeTopOut = project(r, {2, 1.2f, 0.5f}, camera);
    r.endMode3D();
    // Exact equality holds only if the colour is the tint unchanged, with no lighting applied.
    EXPECT_EQ(readPixel(static_cast<int>(sphere.x), static_cast<int>(sphere.y)), vexil::Green) << "flat, unlit tint";
    EXPECT_EQ(readPixel(static_cast<int>(sphereEdgeOut.x), static_cast<int>(sphereEdgeOut.y)), background);
    // y = 0.9 on the front face is inside the cube's top at y = 1; y = 1.2 just above is outside.
    EXPECT_EQ(readPixel(static_cast<int>(cubeTopIn.x), static_cast<int>(cubeTopIn.y)), blueTint) << "height 2 reaches y = 1";
    EXPECT_EQ(readPixel(static_cast<int>(cubeTopOut.x), static_cast<int>(cubeTopOut.y)), background);
}

// Spheres are drawn as discs found by casting each pixel's ray, not as the tessellated unit
// sphere. Against that mesh drawn with the same tint, they cover the same pixels but for a thin
// band along every edge (the mesh's 16 x 8 facets lie up to 2 % of the radius inside the true
// sphere, and its depth is flat on each facet): opaque, translucent over a cube, half sunk into a
// floor, and near the screen's corner where perspective stretches the silhouette.
TEST(OpenGLRenderer3D, SpheresCoverTheirMeshsPixelsButForTheirEdges) {
    // unitShapes[0] is the unit sphere mesh that the disc spheres are compared against.
    OpenGLRenderer& r = glTestRenderer();
    vexil::ModelNew* sphereMesh = vexil::ResourceManager::instance().getModel(vexil::ResourceManager::unitShapes[0]);
    ASSERT_NE(sphereMesh, nullptr);
    const vexil::Camera camera{{0, 3, 10}, {0, 0, 0}, {0, 1, 0}, 45.0f};
    struct Ball {
        vexil::vec3D<float> centre;
        float radius;
        vexil::color colour;
    };
    const Ball balls[] = {{{-3.0f, 0.0f, 0.0f}, 1.0f, {230, 120, 30, 255}},  // half under the floor
                          {{1.5f, 1.0f, 1.0f}, 1.0f, {120, 200, 255, 90}},   // a halo over the cube
                          {{5.5f, 3.2f, -1.0f}, 0.6f, {250, 250, 90, 200}},  // near the corner
                          {{-1.0f, 2.0f, 3.0f}, 0.3f, {255, 60, 60, 255}}};  // small and near
    // None gives the scene without spheres, to show each sphere actually covers something.
    enum class Spheres { None, Meshes, Discs };
    // Draws the floor, cube and balls in the chosen way, then reads the whole back buffer with
    // rows from the bottom up.
    const auto scene = [&](Spheres spheres) {
        r.clearBackground(background);
        r.beginMode3D(camera);
        r.drawCube({0, -0.25f, 0}, 14.0f, 0.5f, 8.0f, vexil::color{70, 90, 60, 255}); // the floor, top at y = 0
        r.drawCube({1.5f, 1.0f, -1.0f}, 1.2f, 1.2f, 1.2f, blueTint);
        for (const Ball& ball : balls) {
            if (spheres == Spheres::None) break;
            if (spheres == Spheres::Discs) {
                r.drawSphere(ball.centre, ball.radius, ball.colour);
                continue;
            }
            // Translate then scale, so the unit mesh is sized by the radius about the ball's
            // centre: radius 0.6 at (5.5, 3.2, -1) spans 4.9 to 6.1 in x.
            const glm::mat4 m = glm::scale(glm::translate(glm::mat4{1.0f}, glm::vec3{ball.centre.x, ball.centre.y, ball.centre.z}),
                                           glm::vec3{ball.radius});
            // Each mesh of the sphere model is drawn with the same tint and basicShader, matching
            // drawSphere's flat colour.
            for (const auto& mesh : sphereMesh->meshes) r.drawMeshWithTransform(*mesh, &m[0][0], ball.colour, r.basicShader);
        }
        r.endMode3D();
        std::vector<vexil::color> pixels(static_cast<std::size_t>(r.getScreenWidth()) * static_cast<std::size_t>(r.getScreenHeight()));
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, r.getScreenWidth(), r.getScreenHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<vexil::color> bare = scene(Spheres::None);
    const std::vector<vexil::color> meshes = scene(Spheres::Meshes);
    const std::vector<vexil::color> discs = scene(Spheres::Discs);

    const int w = r.getScreenWidth(), h = r.getScreenHeight();
    // Index into a bottom-up buffer, with y counted from the bottom row.
    const auto at = [&](const std::vector<vexil::color>& pixels, int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; };
    // An edge of the mesh picture within `reach` pixels: some neighbour has another colour.
    const auto nearAnEdge = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                // Neighbours past the border are clamped to it, so they repeat border pixels
                // instead of reading outside the buffer.
                const int nx = std::clamp(x + dx, 0, w - 1), ny = std::clamp(y + dy, 0, h - 1);
                if (!(at(meshes, nx, ny) == at(meshes, x, y))) return true;
            }
        return false;
    };
    int different = 0, awayFromEdges = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Every differing pixel must lie within 3 pixels of an edge in the mesh picture;
            // `different` only feeds the failure message.
            if (at(meshes, x, y) == at(discs, x, y)) continue;
            ++different;
            awayFromEdges += nearAnEdge(x, y, 3) ? 0 : 1;
        }
    EXPECT_EQ(awayFromEdges, 0) << "of " << different << " pixels that differ";
    for (const Ball& ball : balls) {
        const vexil::vec2D<float> centre = project(r, ball.centre, camera);
        // Projection counts y from the top, while `at` counts from the bottom, so y becomes h - 1
        // - y.
        const auto x = static_cast<int>(centre.x), y = h - 1 - static_cast<int>(centre.y);
        EXPECT_EQ(at(discs, x, y), at(meshes, x, y)) << "the middle of the sphere at x " << ball.centre.x;
        // Tests each ball's centre, including the half-sunk and translucent ones, so every ball
        // shows.
        EXPECT_FALSE(at(discs, x, y) == at(bare, x, y)) << "the sphere shows at x " << ball.centre.x;
    }
}

TEST(OpenGLRenderer3D, SkinnedModelPoseChangesWithTheClipTime) {
    OpenGLRenderer& r = glTestRenderer();
    vexil::ModelNew* mount = vexil::ResourceManager::instance().getModel("./assets/glb/m_pollo.glb");
    ASSERT_NE(mount, nullptr);
    vexil::Animation* walk = mount->getAnimation("Walk");
    ASSERT_NE(walk, nullptr);
    vexil::Animator animator;
    animator.playAnimation(walk);
    const vexil::Camera camera{{2.2f, 0.8f, 0.0f}, {0, 0.5f, 0}, {0, 1, 0}, 45.0f};

    // Sets the clip time directly and updates with a step of 0, so the pose depends only on
    // `ticks` and not on earlier frames.
    const auto frameAt = [&](float ticks) {
        animator.currentTime = ticks;
        r.clearBackground(background);
        r.beginMode3D(camera);
        r.updateAnimations(animator, 0.0f); // no advance: the pose at `ticks`
        r.drawModelEx(*mount, {0, 0, 0}, {0, 1, 0}, 0.0f, {1, 1, 1}, vexil::White);
        r.endMode3D();
        return screenPixels(r);
    };
    const std::vector<vexil::color> start = frameAt(0.0f);
    const std::vector<vexil::color> again = frameAt(0.0f);
    // A quarter of the clip's duration, in the same units as currentTime.
    const std::vector<vexil::color> stride = frameAt(static_cast<float>(walk->duration) * 0.25f);

    int covered = 0;
    for (const vexil::color& c : start) covered += c == background ? 0 : 1;
    // Counted on the half-resolution samples from screenPixels, so 2000 samples stand for about
    // 8000 pixels.
    EXPECT_GT(covered, 2000) << "the mount fills a good part of the screen (sampled every second pixel)";
    // Two frames at the same time must match exactly, or the 200-sample difference below could
    // come from drift instead of the pose.
    EXPECT_EQ(countDifferent(start, again), 0) << "the same time gives the same pose";
    EXPECT_GT(countDifferent(start, stride), 200) << "a quarter of the gait later the legs have moved";
}

// A model the renderer skips as out of view would have drawn nothing: the mount and a knight,
// posed through their clips, moved around and past every edge of the view and behind the eye,
// drawn through drawModelEx (which may skip them) and mesh by mesh (which never does), give the
// same pixels.
TEST(OpenGLRenderer3D, ModelsSkippedAsOutOfViewWouldHaveDrawnNothing) {
    // The camera sits at z = 6 looking at the origin, so z = 7 is behind the eye, z = 5.5 just in
    // front, and z = -4 well ahead.
    OpenGLRenderer& r = glTestRenderer();
    const vexil::Camera camera{{0.0f, 1.0f, 6.0f}, {0, 1.0f, 0}, {0, 1, 0}, 45.0f};
    int skipped = 0, shown = 0;
    for (const char* path : {"./assets/glb/m_pollo.glb", "./assets/glb/k_pelgrinstudios.glb"}) {
        vexil::ModelNew* model = vexil::ResourceManager::instance().getModel(path);
        ASSERT_NE(model, nullptr) << path;
        ASSERT_FALSE(model->animations.empty()) << path;
        vexil::Animator animator;
        animator.playAnimation(model->animations.front().get());
        const float duration = static_cast<float>(model->animations.front()->duration);
        for (float share : {0.0f, 0.6f})
            for (float x = -8.0f; x <= 8.0f; x += 0.8f)
                for (float z : {-4.0f, 5.5f, 7.0f}) {
                    const vexil::vec3D<float> place{x, 0.0f, z};
                    // Renders one frame at `place`, drawing through drawModelEx or mesh by mesh,
                    // and reports the pixels and the bounds check.
                    const auto frame = [&](bool meshByMesh) {
                        animator.currentTime = share * duration;
                        r.clearBackground(background);
                        r.beginMode3D(camera);
                        r.updateAnimations(animator, 0.0f);
                        if (meshByMesh) {
                            // With no rotation and unit scale, a plain translation gives the same
                            // placement drawModelEx uses.
                            const glm::mat4 m = glm::translate(glm::mat4{1.0f}, glm::vec3{place.x, place.y, place.z});
                            for (const auto& mesh : model->meshes) r.drawMeshWithTransform(*mesh, &m[0][0], vexil::White, r.animationShader);
                        } else {
                            r.drawModelEx(*model, place, {0, 1, 0}, 0.0f, {1, 1, 1}, vexil::White);
                        }
                        // Uses the same projection, view and translation as the draw, plus the
                        // bone matrices just uploaded, so posed limbs are included in the bounds.
                        const bool mayShow = model->bounds.mayShow(r.projection * r.view * glm::translate(glm::mat4{1.0f}, glm::vec3{place.x, place.y, place.z}),
                                                                   r.uploadedBones);
                        r.endMode3D();
                        return std::pair{wholeScreen(r), mayShow};
                    };
                    const auto [drawn, mayShow] = frame(false);
                    const auto [plain, unused] = frame(true);
                    (mayShow ? shown : skipped) += 1;
                    // ASSERT ends the whole test at the first mismatch, so one failure is not
                    // repeated across the remaining places.
                    ASSERT_TRUE(drawn == plain) << path << " at x " << x << ", z " << z << ", " << share << " of its clip";
                }
    }
    // Both counts must pass 30, so the sweep includes both skipped and drawn places.
    EXPECT_GT(skipped, 30) << "places outside the view are skipped";
    EXPECT_GT(shown, 30);
}
