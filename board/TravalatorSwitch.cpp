/*
 * Reverses the listed walkways on each press and moves the button with one routine for down and
 * one for up. Both routines compute the height from the resting height stored in Awake, not from
 * the button's current place, so repeated presses add up no error.
 */
#include "board/TravalatorSwitch.h"

#include "board/SwitchButton.h"
#include "board/TravalatorCube.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"

void TravalatorSwitch::DescribeFields(ew::FieldTable& f) {
    f.Add("Travalators", Travalators);
    f.Add("But", But);
}

void TravalatorSwitch::Awake() {
    if (Travalators.empty()) ew::Log::Error(gameObject().Name(), "Список травалаторов пуст");
    // Must be read before the button first moves, since later heights are measured from it.
    if (But) _butPosY = But->transform().position().y;
}

void TravalatorSwitch::OnSwitch() {
    StartRoutine(SwitchOn());
    // The walkways reverse within this call and do not wait for the button to reach the bottom.
    for (const ew::Ref<TravalatorCube>& walkway : Travalators) {
        if (walkway) walkway->Revert();
    }
}

void TravalatorSwitch::OffSwitch() {
    StartRoutine(SwitchOff());
}

// The walkway switch's button moves with the frames, not the physics steps.
ew::Routine TravalatorSwitch::SwitchOn() {
    float t = 0.0f;
    do {
        SwitchButton::Place(But.get(), SwitchButton::DownHeight(_butPosY, t, Time, BUTTON_DEPTH));
        t += ew::Time::deltaTime();
        co_await ew::WaitFrame{};
    } while (t <= Time);
}

ew::Routine TravalatorSwitch::SwitchOff() {
    float t = 0.0f;
    do {
        // The rise starts from full depth: 0.045 below rest at t 0, 0.0225 below at 0.2 s.
        SwitchButton::Place(But.get(), SwitchButton::UpHeight(_butPosY, t, Time, BUTTON_DEPTH));
        t += ew::Time::deltaTime();
        co_await ew::WaitFrame{};
    } while (t <= Time);
}
