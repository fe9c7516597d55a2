#pragma once
// Vector and quaternion math for the engine and the game: glm's types under
// the names the game uses, plus the colour type.
//
// Conventions: x and z are horizontal, y points up; one board cell is one unit.
// Headings are degrees about the up axis, measured from +z toward +x.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ew {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// An RGBA colour of four floats. Two colours are equal when the sum of their
// squared component differences is below 1e-10, so colours built by adding
// and clamping compare as a player would expect.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    friend bool operator==(const Color& x, const Color& y) {
        const double dr = double(x.r) - y.r, dg = double(x.g) - y.g, db = double(x.b) - y.b,
                     da = double(x.a) - y.a;
        return dr * dr + dg * dg + db * db + da * da < 1e-10;
    }
    friend Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend Color operator*(const Color& x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
};

}  // namespace ew
