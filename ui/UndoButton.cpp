#include "ui/UndoButton.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"

bool UndoButton::Available() {
    return !GameManager::HardMode && GameManager::ActiveWorld > 0;
}

void UndoButton::OnPointerDown(ew::PointerEvent&) {
    if (isActiveAndEnabled()) _held = true;
}

void UndoButton::OnPointerUp(ew::PointerEvent&) {
    _held = false;
}

void UndoButton::Update() {
    GameCanvas* canvas = GameManager::CanvasGame.get();
    // The frames an undo replays are not the player's: their presses are history.
    if (!canvas || canvas->Resimulating()) return;
    // A lifted finger ends the hold even when its release went elsewhere.
    if (_held && !(ew::Input::GetMouseButton(0) || ew::Input::TouchCount() > 0)) _held = false;
    if (_repeat.Step(_held && Available(), ew::Time::unscaledDeltaTime())) canvas->UndoMove();
}
