/*
 * Turns the number list from the scene into the push vector once, in Awake, and reduces its
 * whole-number part to a unit direction along one axis.
 */
#include "board/SlidingCellScript.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}
}  // namespace

void SlidingCellScript::DescribeFields(ew::FieldTable& f) {
    f.Add("SlidingPos", slidingPosText_);
}

void SlidingCellScript::Awake() {
    if (slidingPosText_.empty()) return;  // set in code, or nothing set
    if (slidingPosText_.size() != 2) {
        ew::Log::Error("sliding cell '", gameObject().Name(), "': SlidingPos needs two numbers (x z), not ",
                       slidingPosText_.size());
        SlidingPos = {0.0f, 0.0f};
        return;
    }
    SlidingPos = {slidingPosText_[0], slidingPosText_[1]};
}

int32_t SlidingCellScript::DirectionX() const {
    return Sign(StepX());
}

int32_t SlidingCellScript::DirectionZ() const {
    // z counts only when the truncated x is 0: a push of (0.5, -2) gives (0, -1), while (1, -2)
    // gives (1, 0).
    return StepX() != 0 ? 0 : Sign(StepZ());
}
