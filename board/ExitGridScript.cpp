#include "board/ExitGridScript.h"

#include "board/GridScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"

void ExitGridScript::Awake() {
    _grid = gameObject().GetComponent<GridScript>();
    GameManager::ExitGridClose = false;
    if (!_grid) {
        ew::Log::Error("exit grid '", gameObject().Name(), "': no GridScript on the object");
        SetEnabled(false);
    }
}

// After every Awake of the level, so the gate has its height when it moves.
void ExitGridScript::Start() {
    if (GameManager::LevelRestarted) CloseAndStop();
}

void ExitGridScript::FixedUpdate() {
    if (GameManager::ExitGridClose) CloseAndStop();
}

void ExitGridScript::CloseAndStop() {
    // ChangeState toggles: a grid the level placed shut (a cookie level
    // without an opening fox run) must stay shut on a restart, not open
    // and let the raccoon past its cookies.
    if (_grid && _grid->state == GridScript::GateState::Opened) _grid->ChangeState(false);
    SetEnabled(false);
}
