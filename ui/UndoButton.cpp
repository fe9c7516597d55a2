#include "ui/UndoButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "ui/MobileControl.h"

bool UndoButton::Available() {
    return !GameManager::HardMode && GameManager::ActiveWorld > 0;
}

void UndoButton::Update() {
    GameCanvas* canvas = GameManager::CanvasGame.get();
    // The frames an undo replays are not the player's: their presses are history.
    if (!canvas || canvas->Resimulating()) return;
    const MobileControl* control = gameObject().GetComponent<MobileControl>();
    const bool held = control && control->isPressed();
    if (_repeat.Step(held, ew::Time::unscaledDeltaTime())) canvas->UndoMove();
}

void UndoButton::OnDisable() {
    _repeat.Step(false, 0.0);
}
