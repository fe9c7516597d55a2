#pragma once
// TwoSidedMirrorCube: a cube whose top (a two-sided mirror) turns a quarter
// round each time the hero leaves it (tag "TwoSidedMirrorCell"): 20 turns of
// 4.5° (Modificator) about the top's own vertical axis, one physics step
// apart, clockwise seen from above when RotateRight is set. A request while
// the top is still turning is dropped.
//
//   cube.RotateCube();   // the hero's trigger volume left the cube
//
// Scene values: RotateRight, TurnTop (the turning part). Without a top the
// cube only plays its sound.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class Transform;
}

class TwoSidedMirrorCube : public ew::Behaviour {
public:
    static constexpr int Modificator = 20;
    static constexpr float STEP_DEGREES = 4.5f;

    bool RotateRight = false;
    ew::Ref<ew::Transform> TurnTop;

    void DescribeFields(ew::FieldTable& fields) override;

    void RotateCube();
    bool rotating() const { return _rotating; }

private:
    ew::Routine Turn();

    bool _rotating = false;
};
