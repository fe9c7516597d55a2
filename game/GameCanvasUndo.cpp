// GameCanvas, its undo: the keys that take back a move (Backspace, Ctrl+Z,
// the pad's left trigger; held, they repeat), the call the display's undo
// button and the hints make, and the quiet reload the history's replay runs
// on: the level woken again as at its start, without the loading cover.
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/UndoHistory.h"

void GameCanvas::CreateUndo() {
    _undo = &world()->System<UndoHistory>();
    _undo->SetCanvas(this);
}

bool GameCanvas::CanUndoMove() const {
    return _undo && _undo->CanUndo();
}

bool GameCanvas::UndoMove() {
    return _undo && _undo->RequestUndo();
}

bool GameCanvas::Resimulating() const {
    return _undo && _undo->resimulating();
}

void GameCanvas::HandleUndoInput() {
    if (Resimulating()) return;
    using ew::Input;
    using ew::Key;
    const bool ctrl = Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl);
    const bool held = Input::GetButton(UndoControl) || (ctrl && Input::GetKey(Key::Z));
    if (_undoKeys.Step(held, ew::Time::unscaledDeltaTime())) UndoMove();
}

void GameCanvas::PrepareQuietReload(bool restarted) {
    // As a level's start leaves the flow: no routine of the level before,
    // the display hidden until play begins, the cover coming off (unseen).
    StopAllRoutines();
    _gameStartRoutine = _gameStopRoutine = _interfaceRoutine = {};
    _restarting = false;
    GameManager::LevelRestarted = restarted;
    ew::Time::SetTimeScale(1.0f);
    SetTrainingOff();
    ShowDisplay(false);
    _quietCover = true;
    _gameStartRoutine = StartRoutine(GameStart());
}

void GameCanvas::AfterQuietReload() {
    // A move made in the level's first half second leaves the fade running:
    // it goes on unseen and clears the flag at its end.
    if (!(_gameStartRoutine && IsRunning(_gameStartRoutine))) {
        _quietCover = false;
        SetCover(false, 0.0f);
    }
    PlayClick();
}
