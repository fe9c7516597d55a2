#pragma once
// Ray: a half-line from an origin along a unit direction, as cameras make for
// taps (Camera::ScreenPointToRay) and physics casts. GetPoint(d) is the point
// at distance d. A zero direction stays zero (the ray then goes nowhere).

#include "engine/core/Math.h"

namespace ew {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const Vector3& from, const Vector3& dir)
        : origin(from), direction(glm::dot(dir, dir) > 0.0f ? glm::normalize(dir) : dir) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ew
