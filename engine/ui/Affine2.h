#pragma once
// Affine2: a 2D transform (rotation, scale, translation) of interface
// rectangles, so a turned widget (the amulet's disc) draws and hits turned.
//
//   ew::Affine2 m = ew::Affine2::Turn(pivot, degrees, scale);
//   ew::Vector2 screen = (parent * m).Apply(local);
//   bool ok; ew::Vector2 local = m.Inverse(ok).Apply(screen);

#include <cmath>

#include "engine/core/Math.h"

namespace ew {

struct Affine2 {
    // | a c tx |
    // | b d ty |
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return Vector2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }
    Affine2 operator*(const Affine2& o) const {
        return Affine2{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                       b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    bool IsTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    Affine2 Inverse(bool& ok) const {
        const float det = a * d - b * c;
        ok = std::isfinite(det) && std::fabs(det) > 1e-12f;
        if (!ok) return Affine2{};
        const float i = 1.0f / det;
        return Affine2{d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
    }
    static Affine2 Translate(Vector2 t) { return Affine2{1, 0, 0, 1, t.x, t.y}; }
    // Turns by `degrees` counter-clockwise and scales, both about `pivot`.
    static Affine2 Turn(Vector2 pivot, float degrees, Vector2 scale) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        Affine2 m{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, 0, 0};
        const Vector2 moved = m.Apply(pivot);
        m.tx = pivot.x - moved.x;
        m.ty = pivot.y - moved.y;
        return m;
    }
};

}  // namespace ew
