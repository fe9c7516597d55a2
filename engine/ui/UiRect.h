#pragma once
// UiRect: an axis-aligned rectangle of the interface, pixels, origin at its
// bottom-left corner, y up. Contains covers x <= px < x + width (and the
// same for y), so neighbours never both claim their shared edge.

#include <cmath>

#include "engine/core/Math.h"

namespace ew {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const UiRect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    bool IsFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
    }
};

}  // namespace ew
