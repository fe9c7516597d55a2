#pragma once
// EnterGateScript: the switch behind a level's entry gate (tag "CellSwitch").
// The first time the hero steps on it, it closes the gate behind the hero and
// enables its collider `col`, which both blocks the way back and marks the
// switch as used: later entries do nothing, and leaving it does nothing
// either. Scene files cannot switch a component off, so the switch switches
// `col` off itself at creation.
//
//   enterSwitch.OnSwitch();   // the hero's trigger volume entered the switch
//
// Scene values: gate (the gate to close), col (the collider to enable).
// Bad input: without a gate the switch only enables its collider; without a
// collider it logs an error at creation and still acts only once.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class Collider;
}
class GridScript;

class EnterGateScript : public ew::Behaviour {
public:
    ew::Ref<GridScript> gate;
    ew::Ref<ew::Collider> col;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    void OnSwitch();

    bool used() const;

private:
    bool _used = false;  // stands in for `col` when the scene gave none
};
