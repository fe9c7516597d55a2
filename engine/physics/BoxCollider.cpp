#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"

namespace ew {

Bounds BoxCollider::bounds() const {
    const Matrix4& m = transform().localToWorldMatrix();
    const Vector3 worldCenter = Vector3(m * Vector4(center, 1.0f));
    // The axis-aligned extent of the turned and scaled box: each world axis
    // takes the absolute contributions of the three local half sizes.
    const Vector3 half = glm::abs(size) * 0.5f;
    Vector3 extent(0.0f);
    for (int column = 0; column < 3; ++column)
        extent += glm::abs(Vector3(m[column])) * half[column];
    return {worldCenter - extent, worldCenter + extent};
}

void BoxCollider::DescribeFields(FieldTable& fields) {
    fields.Add("center", center);
    fields.Add("size", size);
    fields.Add("isTrigger", isTrigger);
}

}  // namespace ew
