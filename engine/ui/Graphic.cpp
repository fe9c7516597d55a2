/*
 * Gives a widget a change stamp that moves when its colour, state tint or hashed fields differ
 * from what was last stamped.
 */
#include "engine/ui/Graphic.h"

namespace ew {

Graphic::Graphic(const Graphic& other)
    : Behaviour(other), color(other.color), raycastTarget(other.raycastTarget) {
    SkipFrameCalls();
}

void Graphic::SetColor(const Color& value) {
    color = value;
    changeStamp();
}

void Graphic::SetStateTint(const Color& tint) {
    if (tint.r == stateTint_.r && tint.g == stateTint_.g && tint.b == stateTint_.b && tint.a == stateTint_.a)
        return;
    stateTint_ = tint;
    MarkChanged();
}

std::uint64_t Graphic::changeStamp() {
    UiStamp::Hash hash;
    hash.Value(color);
    HashDrawnFields(hash);
    // A stamp of 0 means nothing was stamped yet, so the first call stamps even if the hash equals
    // the initial seenHash_.
    if (stamp_ == 0 || hash.value() != seenHash_) {
        seenHash_ = hash.value();
        MarkChanged();
    }
    return stamp_;
}

void Graphic::DescribeFields(FieldTable& fields) {
    fields.Add("Color", color);
    fields.Add("RaycastTarget", raycastTarget);
}

}  // namespace ew
