#pragma once
// GhostCellVolume: the death volume of a ghost cell, on a child of the cell
// (a trigger box a little smaller than the cell). Contacts of a box reach only
// the behaviours of its own object, so this passes them up to the cell's
// GhostCellScript, which decides whether the hero was caught inside.
// Without a GhostCellScript above it, it does nothing.

#include "engine/core/Behaviour.h"

class GhostCellVolume : public ew::Behaviour {
public:
    void OnTriggerEnter(ew::Collider& other) override;
    void OnTriggerExit(ew::Collider& other) override;
};
