#pragma once
// CellPit: a pit cell whose trap doors swing open and shut on a fixed timer
// for as long as the cell exists: still for _doorTimer seconds, open by 90°
// (15 turns of 6° about each door's own forward axis, one physics step
// apart), still again, then shut the same way back. The trap-door sound
// plays at each swing unless it is already playing (CanvasCalls::CheckSound),
// so pits that swing together are heard once.
//
// Scene values: _doors (the door objects), _doorTimer (seconds, 2). Bad
// input: a timer below 0 counts as 0; missing doors are skipped.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class Transform;
}

class CellPit : public ew::Behaviour {
public:
    static constexpr float DOOR_STEP_DEGREES = 6.0f;
    static constexpr int DOOR_STEPS = 15;

    std::vector<ew::Ref<ew::Transform>> _doors;
    float _doorTimer = 2.0f;

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;

    bool doorsOpen() const { return _open; }

private:
    ew::Routine DoorCycle();
    ew::Routine Swing(float degrees);
    void SoundOnce();

    bool _open = false;
};
