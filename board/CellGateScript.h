#pragma once
// CellGateScript: a switch cell (tag "CellSwitch"). The hero stepping on it
// presses its button and toggles every gate in Gates, in list order; stepping
// off lifts the button and leaves the gates as they are, so the next press
// toggles them back.
//
//   cell.OnSwitch();    // the hero's trigger volume entered the switch
//   cell.OffSwitch();   // ... and left it
//
// The button sinks 0.045 over 0.4 s and rises again the same way, one
// physics step at a time. A press while the button is still going down (or
// a release while it is still going up) is ignored. The switch plays its own
// click; the gates it toggles stay quiet.
//
// Scene values: Gates (gates), But (the button object). Bad input: a switch
// without gates only clicks; without a button it has nothing to move.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class GameObject;
}
class GridScript;

class CellGateScript : public ew::Behaviour {
public:
    // Seconds of the button's travel.
    static constexpr float Time = 0.4f;
    // How far the button sinks.
    static constexpr float BUTTON_DEPTH = 0.045f;

    std::vector<ew::Ref<GridScript>> Gates;
    ew::Ref<ew::GameObject> But;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    void OnSwitch();
    void OffSwitch();

    bool switchingOn() const { return _switchingOn; }
    bool switchingOff() const { return _switchingOff; }
    float butPosY() const { return _butPosY; }

private:
    ew::Routine ButtonDown();
    ew::Routine ButtonUp();

    float _butPosY = 0.0f;
    bool _switchingOn = false;
    bool _switchingOff = false;
};
