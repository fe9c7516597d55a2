#pragma once
// BoxCollider: a box of `size` around `center`, both in the object's local
// space, so the box follows the object's position and scale. The world is made
// of axis-aligned cells: a box turned by multiples of 90 degrees about y stays
// axis-aligned; any other rotation is taken by the axis-aligned box around the
// turned one.
//
//   auto& box = cell.AddComponent<ew::BoxCollider>();   // a unit cube on the cell
//   box.size = {1, 0.2f, 1};  box.center = {0, 0.4f, 0};
//
// Scene values: "center", "size", "isTrigger". A negative size counts by its
// absolute value; a zero size gives a flat box that rays and bodies still meet.

#include "engine/physics/Collider.h"

namespace ew {

class BoxCollider : public Collider {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

    Bounds localBox() const override { return Bounds::FromCenterSize(center, size); }
    void DescribeFields(FieldTable& fields) override;
};

}  // namespace ew
