#include "engine/ui/Graphic.h"

namespace ew {

Graphic::Graphic(const Graphic& other)
    : Behaviour(other), color(other.color), raycastTarget(other.raycastTarget) {
    SkipFrameCalls();
}

void Graphic::DescribeFields(FieldTable& fields) {
    fields.Add("Color", color);
    fields.Add("RaycastTarget", raycastTarget);
}

}  // namespace ew
