/*
 * Turns the top in small equal steps inside a routine. _rotating is raised before the routine
 * starts and cleared after its last wait, which keeps two turns from overlapping.
 */
#include "board/TwoSidedMirrorCube.h"

#include "engine/core/FieldTable.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"

void TwoSidedMirrorCube::DescribeFields(ew::FieldTable& f) {
    f.Add("RotateRight", RotateRight);
    f.Add("TurnTop", TurnTop);
}

void TwoSidedMirrorCube::RotateCube() {
    if (_rotating) return;
    _rotating = true;
    StartRoutine(Turn());
}

ew::Routine TwoSidedMirrorCube::Turn() {
    CanvasCalls::PlaySound(GameManager::SOUND_MECH_ROTATE_CUBE, GameManager::VOLUME_SOUND_MECH_ROTATE_CUBE);
    const float step = RotateRight ? -STEP_DEGREES : STEP_DEGREES;
    for (int i = 0; i < Modificator; ++i) {
        // The top is checked at each step; without one the waits still run and the cube stays busy
        // as long.
        if (TurnTop) TurnTop->Rotate({0.0f, 1.0f, 0.0f}, step, ew::Space::Self);
        co_await ew::WaitFixed{};
    }
    _rotating = false;
}
