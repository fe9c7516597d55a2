#pragma once
// ExitGridScript: on the level's exit grid (tag "ExitGate"), which stands
// open while the level opens and closes when asked: when the scripted fox run
// hands the camera back to the hero it sets GameManager::ExitGridClose, and
// on the next physics step this component toggles its gate and stops. After
// a restart there is no opening scene, so the grid closes as soon as the
// level is created. Picking up the last cookie opens it again (the hero
// toggles the gate tagged "ExitGate").
//
// It clears ExitGridClose when it is created, so a request left over from
// another level does not close this one at once. No scene values; without a
// GridScript on its object it logs an error and does nothing.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class GridScript;

class ExitGridScript : public ew::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    GridScript* grid() const { return _grid.get(); }

private:
    void CloseAndStop();

    ew::Ref<GridScript> _grid;
};
