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
    if (_grid) _grid->ChangeState(false);
    SetEnabled(false);
}
