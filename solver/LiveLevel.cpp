/*
 * Polls the live components and stores nothing, so a caller can ask again each frame.
 */
#include "solver/LiveLevel.h"

#include "board/CellGateScript.h"
#include "board/GridScript.h"
#include "engine/core/World.h"
#include "hero/Controller.h"
#include "hero/OrbState.h"

Controller* LiveLevel::Hero(ew::World& world) {
    return world.FindObjectOfType<Controller>();
}

bool LiveLevel::Settled(ew::World& world) {
    const Controller* h = Hero(world);
    if (!h) return false;
    if (h->moving() || h->_sliding || h->_oil || h->_travalator || h->_isTeleporting || h->isChangeLight() ||
        h->fireflyState() != OrbState::None || !h->isGrounded() || h->camRotating())
        return false;
    // One travelling gate or half-pressed switch anywhere is enough to refuse, even far from the
    // hero, because a solver state knows a gate as closed or open and nothing between.
    for (const GridScript* gate : world.FindObjectsOfType<GridScript>()) {
        if (gate->moving()) return false;
    }
    for (const CellGateScript* sw : world.FindObjectsOfType<CellGateScript>()) {
        if (sw->switchingOn() || sw->switchingOff()) return false;
    }
    return true;
}
