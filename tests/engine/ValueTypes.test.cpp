// The engine's value types travel in network messages and are handed to OpenGL byte for byte:
// their layouts are wire format and must not drift.
#include <gtest/gtest.h>
#include <cstddef>
#include <type_traits>
#include "Camera.hpp"
#include "color.hpp"
#include "input/InputKey.hpp"
#include "vec2D.hpp"
#include "vec3D.hpp"

namespace {

using vec3f = vexil::vec3D<float>;
// Standard layout is what makes offsetof defined on these types, and trivial copyability lets
// their bytes be copied as they are.
static_assert(std::is_standard_layout_v<vec3f> && std::is_trivially_copyable_v<vec3f>);
// Three floats and the cached length take 16 bytes. The flag sits at byte 16, and the size is
// padded to 20, a multiple of the 4-byte alignment.
static_assert(sizeof(vec3f) == 20 && alignof(vec3f) == 4);
static_assert(offsetof(vec3f, x) == 0 && offsetof(vec3f, y) == 4 && offsetof(vec3f, z) == 8);
static_assert(offsetof(vec3f, cachedLength) == 12 && offsetof(vec3f, lengthValid) == 16);

using vec2f = vexil::vec2D<float>;
// This is the same pattern in two dimensions: 8 bytes of coordinates, the cache at 8, the flag at
// 12, and 16 bytes in all.
static_assert(sizeof(vec2f) == 16 && offsetof(vec2f, x) == 0 && offsetof(vec2f, y) == 4 &&
              offsetof(vec2f, cachedLength) == 8 && offsetof(vec2f, lengthValid) == 12);

static_assert(std::is_standard_layout_v<vexil::color> && sizeof(vexil::color) == 4);
static_assert(offsetof(vexil::color, r) == 0 && offsetof(vexil::color, g) == 1 && offsetof(vexil::color, b) == 2 &&
              offsetof(vexil::color, a) == 3);

// position, target and up are spaced 20 bytes apart, the size of vec3f, so fovy follows at 60 and
// kind at 64, for a total of 68.
static_assert(std::is_standard_layout_v<vexil::Camera> && sizeof(vexil::Camera) == 68 && alignof(vexil::Camera) == 4);
static_assert(offsetof(vexil::Camera, position) == 0 && offsetof(vexil::Camera, target) == 20 &&
              offsetof(vexil::Camera, up) == 40 && offsetof(vexil::Camera, fovy) == 60 && offsetof(vexil::Camera, kind) == 64);

static_assert(sizeof(InputKey) == 1);

// The built vector {3, 4, 12} starts with no valid cache, and its length is sqrt(9 + 16 + 144) =
// 13. For {3, 4} the length is sqrt(9 + 16) = 5.
TEST(ValueTypes, NewVectorsAreZeroWithAnEmptyLengthCache) {
    const vec3f v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.cachedLength, 0.0f);
    EXPECT_FALSE(v.lengthValid);
    const vec3f built{3.0f, 4.0f, 12.0f};
    EXPECT_FALSE(built.lengthValid);
    EXPECT_FLOAT_EQ(built.length(), 13.0f);
    EXPECT_FLOAT_EQ((vec2f{3.0f, 4.0f}).length(), 5.0f);
}

TEST(ValueTypes, NamedColoursHaveTheirChannelValues) {
    struct Case { vexil::color colour; unsigned r, g, b; };
    const Case cases[] = {
        {vexil::Black, 0, 0, 0},         {vexil::White, 255, 255, 255}, {vexil::DarkGray, 80, 80, 80},
        {vexil::LightGray, 200, 200, 200}, {vexil::DarkBlue, 0, 82, 172}, {vexil::Red, 230, 41, 55},
        {vexil::Green, 0, 228, 48},      {vexil::Yellow, 255, 255, 0},
    };
    // Alpha is checked as 255 for every named colour.
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour.r, c.r);
        EXPECT_EQ(c.colour.g, c.g);
        EXPECT_EQ(c.colour.b, c.b);
        EXPECT_EQ(c.colour.a, 255);
    }
}

TEST(ValueTypes, InputKeysKeepTheirWireValues) {
    const InputKey inOrder[] = {KEY_W,        KEY_A,          KEY_S,          KEY_D,          KEY_P,         KEY_C,
                                KEY_Q,        KEY_I,          KEY_Z,          KEY_X,          KEY_E,         KEY_SPACE,
                                KEY_ESCAPE,   KEY_UP,         KEY_DOWN,       KEY_RIGHT,      KEY_LEFT,      KEY_BACKSPACE,
                                KEY_ENTER,    MOUSE_LEFT,     MOUSE_RIGHT,    MOUSE_MIDDLE,   MOUSE_BUTTON_4, MOUSE_BUTTON_5,
                                MOUSE_BUTTON_6, MOUSE_BUTTON_7, KEY_TAB};
    // The list must name exactly INPUT_KEY_COUNT keys.
    static_assert(std::size(inOrder) == INPUT_KEY_COUNT);
    // Each key's value must equal its position in the list, for example KEY_W is 0 and KEY_TAB,
    // listed last among 27, is 26.
    for (int value = 0; value < INPUT_KEY_COUNT; ++value) EXPECT_EQ(static_cast<int>(inOrder[value]), value);
}

} // namespace
