#pragma once
// TravalatorSwitch: the switch of a set of moving walkways (tag
// "TravalatorSwitch"). Every time the hero steps on it the button goes down
// and every walkway in Travalators reverses, in list order; stepping off
// lifts the button and leaves the walkways alone. There is no guard and no
// sound: each entry presses again.
//
//   sw.OnSwitch();                    // the hero's trigger volume entered it
//   sw.StartRoutine(sw.SwitchOff());  // ... left it (OffSwitch() does the same)
//
// The button sinks 0.045 over 0.4 s and rises back, one frame at a time.
//
// Scene values: Travalators (walkway cubes), But (the button). Bad input: an
// empty list logs an error (the object's name followed by the message).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class GameObject;
}
class TravalatorCube;

class TravalatorSwitch : public ew::Behaviour {
public:
    static constexpr float Time = 0.4f;
    static constexpr float BUTTON_DEPTH = 0.045f;

    std::vector<ew::Ref<TravalatorCube>> Travalators;
    ew::Ref<ew::GameObject> But;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    void OnSwitch();
    // The button-up routine; run it on any behaviour that lives as long.
    ew::Routine SwitchOff();
    // Starts SwitchOff() on this switch.
    void OffSwitch();

    float butPosY() const { return _butPosY; }

private:
    ew::Routine SwitchOn();

    float _butPosY = 0.0f;
};
