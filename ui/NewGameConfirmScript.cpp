/*
 * Carries the player's answer out of the new-game question. A yes runs the main menu's
 * CreateNewGame; a no plays the click, and both end in Hide, which switches the panel off. Update
 * polls the cancel inputs and takes the same Cancel path as the button, so key and click behave
 * alike.
 */
#include "ui/NewGameConfirmScript.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "ui/MainMenuScript.h"

void NewGameConfirmScript::DescribeFields(ew::FieldTable& f) {
    f.Add("KeyboardButtonF", KeyboardButtonF);
    f.Add("KeyboardButtonEsc", KeyboardButtonEsc);
    f.Add("GamepadButtonA", GamepadButtonA);
    f.Add("GamepadButtonB", GamepadButtonB);
    f.Add("CancelButton", CancelButton);
}

void NewGameConfirmScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("CreateNewGame", [this] { CreateNewGame(); });
    t.Add("Cancel", [this] { Cancel(); });
}

// Runs again at each opening, so the selection starts on the refusing button even if the other one
// was selected last time.
void NewGameConfirmScript::OnEnable() {
    if (ew::EventSystem* events = ew::EventSystem::current())
        events->SetSelectedGameObject(CancelButton.get());
}

void NewGameConfirmScript::Update() {
    if (ew::Input::GetButtonDown(GameCanvas::Cancel) || ew::Input::GetButtonDown(GameCanvas::CancelJS) ||
        ew::Input::GetButtonDown(GameCanvas::GamepadB))
        Cancel();
}

void NewGameConfirmScript::Cancel() {
    if (GameCanvas* canvas = GameManager::CanvasGame.get())
        canvas->PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK, false,
                          false);
    Hide(true);
}

void NewGameConfirmScript::CreateNewGame() {
    GameCanvas* canvas = GameManager::CanvasGame.get();
    if (MainMenuScript* menu = canvas ? canvas->MainMenuComponent() : nullptr) menu->CreateNewGame();
    Hide(false);
}

// After a yes backToMenu is false, and the selection stays as the menu's CreateNewGame left it.
void NewGameConfirmScript::Hide(bool backToMenu) {
    gameObject().SetActive(false);
    if (!backToMenu) return;
    // Back in the menu, keys and a pad go on from its first selection.
    GameCanvas* canvas = GameManager::CanvasGame.get();
    if (MainMenuScript* menu = canvas ? canvas->MainMenuComponent() : nullptr) {
        // Cleared before CheckSave, so that a selection made in there is not wiped afterwards.
        if (ew::EventSystem* events = ew::EventSystem::current()) events->SetSelectedGameObject(nullptr);
        menu->CheckSave();
    }
}
