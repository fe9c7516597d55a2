/*
 * Turns the press and release of a switch into button movement and gate changes. OnSwitch and
 * OffSwitch each raise their own flag and start a routine that places the button once per physics
 * step; the routine lowers that flag when it ends. Both routines work from the height that Awake
 * stored, so Awake has to run before either.
 */
#include "board/CellGateScript.h"

#include <algorithm>

#include "board/GridScript.h"
#include "board/SwitchButton.h"
#include "board/SwitchMarks.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"

void CellGateScript::DescribeFields(ew::FieldTable& f) {
    f.Add("Gates", Gates);
    f.Add("But", But);
}

void CellGateScript::Awake() {
    if (But) _butPosY = But->transform().position().y;
    SwitchMarks::Mark(*this);
}

void CellGateScript::OnSwitch() {
    if (_switchingOn) return;
    _switchingOn = true;
    CanvasCalls::PlaySound(GameManager::SOUND_GATE, GameManager::VOLUME_SOUND_GATE);
    StartRoutine(ButtonDown());
    for (const ew::Ref<GridScript>& gate : Gates) {
        if (gate) gate->ChangeState(true);
    }
}

void CellGateScript::OffSwitch() {
    if (_switchingOff) return;
    _switchingOff = true;
    StartRoutine(ButtonUp());
}

ew::Routine CellGateScript::ButtonDown() {
    float t = 0.0f;
    do {
        // The button is placed before the wait, so even a step longer than Time moves it once.
        SwitchButton::Place(But.get(), SwitchButton::DownHeight(_butPosY, t, Time, BUTTON_DEPTH));
        t += ew::Time::fixedDeltaTime();
        co_await ew::WaitFixed{};
    } while (t <= Time);
    _switchingOn = false;
}

ew::Routine CellGateScript::ButtonUp() {
    float t = 0.0f;
    do {
        SwitchButton::Place(But.get(), SwitchButton::UpHeight(_butPosY, t, Time, BUTTON_DEPTH));
        t += ew::Time::fixedDeltaTime();
        co_await ew::WaitFixed{};
    } while (t <= Time);
    _switchingOff = false;
}
