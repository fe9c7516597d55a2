/*
 * Closes a gate once: Awake turns the collider off, and the first OnSwitch turns it on, the same
 * state that makes later calls return early.
 */
#include "board/EnterGateScript.h"

#include "board/GridScript.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void EnterGateScript::DescribeFields(ew::FieldTable& f) {
    f.Add("gate", gate);
    f.Add("col", col);
}

void EnterGateScript::Awake() {
    if (!col) {
        ew::Log::Error("entry gate switch '", gameObject().Name(), "': no collider (col) to enable");
        return;
    }
    col->SetEnabled(false);
}

bool EnterGateScript::used() const {
    // With a collider, its enabled flag alone decides; `_used` counts only without one.
    return col ? col->enabled() : _used;
}

void EnterGateScript::OnSwitch() {
    if (used()) return;
    _used = true;
    if (col) col->SetEnabled(true);
    if (gate) gate->ChangeState(false);
}
