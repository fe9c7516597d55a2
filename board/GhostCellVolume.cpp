/*
 * Hands trigger contacts up to the cell's script, looked up afresh on each contact, so no pointer
 * to it is kept.
 */
#include "board/GhostCellVolume.h"

#include "board/GhostCellScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

GhostCellScript* CellAbove(ew::Transform& t) {
    // The search starts at the parent; an object without one yields null and the contact is
    // dropped.
    ew::Transform* parent = t.parent();
    return parent ? parent->gameObject().GetComponentInParent<GhostCellScript>() : nullptr;
}

}  // namespace

void GhostCellVolume::OnTriggerEnter(ew::Collider& other) {
    if (GhostCellScript* cell = CellAbove(transform())) cell->OnTriggerEnter(other);
}

void GhostCellVolume::OnTriggerExit(ew::Collider& other) {
    if (GhostCellScript* cell = CellAbove(transform())) cell->OnTriggerExit(other);
}
