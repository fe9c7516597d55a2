/*
 * Lists the box's two shape values and the inherited trigger flag by scene name.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"

namespace ew {

void BoxCollider::DescribeFields(FieldTable& fields) {
    fields.Add("center", center);
    fields.Add("size", size);
    fields.Add("isTrigger", isTrigger);
}

}  // namespace ew
