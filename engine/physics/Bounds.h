#pragma once
// Bounds: an axis-aligned box in world space, given by its lowest and highest
// corners. Every collider of our grid world reads as one of these; the tests
// below take a small tolerance so that two boxes that only touch (a hero
// standing on a cell, two neighbouring cells) are not taken for overlapping.
//
//   ew::Bounds b = ew::Bounds::FromCenterSize({0, 0, 0}, {1, 1, 1});
//   if (b.Overlaps(other, 1e-4f)) ...
//
// A box with min above max on some axis is empty and overlaps nothing.

#include <algorithm>

#include "engine/core/Math.h"

namespace ew {

struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};

    static Bounds FromCenterSize(const Vector3& center, const Vector3& size) {
        const Vector3 half = glm::abs(size) * 0.5f;
        return {center - half, center + half};
    }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {lo, hi}; }

    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }

    // Inside or on the surface.
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Overlap by more than `tolerance` on every axis (touching faces do not count).
    bool Overlaps(const Bounds& o, float tolerance) const {
        return min.x < o.max.x - tolerance && o.min.x < max.x - tolerance && min.y < o.max.y - tolerance &&
               o.min.y < max.y - tolerance && min.z < o.max.z - tolerance && o.min.z < max.z - tolerance;
    }
    Bounds Expanded(float margin) const { return {min - Vector3(margin), max + Vector3(margin)}; }
    void Encapsulate(const Bounds& o) {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace ew
