#pragma once
// NewGameConfirmScript: the panel that asks before a new game erases a saved
// one (ui/NewGameConfirm.prefab, made by the canvas on first use). Yes calls
// the main menu's CreateNewGame and hides the panel; no, Escape or a pad's B
// ("Cancel", "CancelJS", "B") click and hide it, and nothing changes.
//
//   canvas->GetNewGameConfirm()->SetActive(true);   // MainMenuScript::Play does it
//
// The key hints (KeyboardButtonF, KeyboardButtonEsc, GamepadButtonA,
// GamepadButtonB) are left as the template sets them.
//
// Bad input: without a main menu (the canvas has none) yes only hides the panel.

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
}

class NewGameConfirmScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    ew::Ref<ew::GameObject> KeyboardButtonF, KeyboardButtonEsc, GamepadButtonA, GamepadButtonB;
    // The button selected when the panel opens (no: the safe answer).
    ew::Ref<ew::GameObject> CancelButton;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void OnEnable() override;
    void Update() override;

    void CreateNewGame();
    void Cancel();

private:
    void Hide(bool backToMenu);
};
