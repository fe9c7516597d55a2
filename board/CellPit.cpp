/*
 * Swings a set of doors open and shut in an endless loop. DoorCycle awaits each Swing, so the next
 * pause starts only when the doors have stopped. _open changes before the doors move, so
 * doorsOpen() tells which swing began last, not that it has ended.
 */
#include "board/CellPit.h"

#include <algorithm>

#include "engine/core/FieldTable.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"

void CellPit::DescribeFields(ew::FieldTable& f) {
    f.Add("_doors", _doors);
    f.Add("_doorTimer", _doorTimer);
}

void CellPit::Start() {
    _doorTimer = std::max(_doorTimer, 0.0f);
    StartRoutine(DoorCycle());
}

void CellPit::SoundOnce() {
    if (!CanvasCalls::Present() || CanvasCalls::CheckSound(GameManager::SOUND_TRAP_DOOR)) return;
    CanvasCalls::PlaySound(GameManager::SOUND_TRAP_DOOR, GameManager::VOLUME_SOUND_TRAP_DOOR);
}

ew::Routine CellPit::Swing(float degrees) {
    SoundOnce();
    for (int i = 0; i < DOOR_STEPS; ++i) {
        for (const ew::Ref<ew::Transform>& door : _doors) {
            // Turns are relative, so both swings need equal step counts to bring a door back.
            if (door) door->Rotate({0.0f, 0.0f, 1.0f}, degrees, ew::Space::Self);
        }
        co_await ew::WaitFixed{};
    }
}

ew::Routine CellPit::DoorCycle() {
    while (true) {
        co_await ew::WaitSeconds{_doorTimer};
        _open = true;
        co_await Swing(DOOR_STEP_DEGREES);
        co_await ew::WaitSeconds{_doorTimer};
        _open = false;
        co_await Swing(-DOOR_STEP_DEGREES);
    }
}
