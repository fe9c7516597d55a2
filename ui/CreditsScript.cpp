/*
 * Moves the credits panel by raising its y position a step per fixed tick, then holds and closes.
 * An animation event starts the scroll; the scroll's end, another event or a cancel button leads
 * to Close, which stops the routine, hides the object and hands back to the canvas if there is
 * one.
 */
#include "ui/CreditsScript.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Waits.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"

void CreditsScript::DescribeFields(ew::FieldTable& f) {
    f.Add("textPanel", textPanel);
}

void CreditsScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("StartText", [this] { StartText(); });
    t.Add("Close", [this] { Close(); });
}

float CreditsScript::ScreenHeight() const {
    // The backdrop fills the screen: its height in the canvas's units.
    const ew::Transform* backdrop = transform().Find("Backdrop");
    const auto* rect = backdrop ? backdrop->gameObject().GetComponent<ew::RectTransform>() : nullptr;
    const float height = rect ? rect->rect().height : 0.0f;
    // 768 is used when the backdrop is missing, has no rect or has no height yet.
    return height > 0.0f ? height : 768.0f;
}

void CreditsScript::StartText() {
    gameObject().SetActive(true);
    // A new start replaces a running scroll, so two routines do not move the panel at once.
    if (_routine && IsRunning(_routine)) StopRoutine(_routine);
    _routine = StartRoutine(ScrollText());
}

ew::Routine CreditsScript::ScrollText() {
    posY = 0.0f;
    auto* block = textPanel ? textPanel->GetComponent<ew::RectTransform>() : nullptr;
    if (block) block->anchoredPosition.y = posY;
    // The panel is laid out in the frame it shows: its height is known from
    // the next step on.
    co_await ew::WaitFixed{};
    const float height = ScreenHeight();
    const float end = EndPosition(height);
    // posY advances without a panel too, so the credits still come to an end.
    while (posY < end) {
        if (block) block->anchoredPosition.y = posY;
        posY += StepPerTick(height);
        co_await ew::WaitFixed{};
    }
    co_await ew::WaitSeconds{kHoldSeconds};
    // Cleared first, or Close would stop the very routine that is calling it.
    _routine = {};
    Close();
}

void CreditsScript::Update() {
    if (ew::Input::GetButtonDown(GameCanvas::Cancel) || ew::Input::GetButtonDown(GameCanvas::CancelJS) ||
        ew::Input::GetButtonDown(GameCanvas::GamepadB))
        Close();
}

void CreditsScript::Close() {
    if (_routine && IsRunning(_routine)) StopRoutine(_routine);
    _routine = {};
    gameObject().SetActive(false);
    if (GameCanvas* canvas = GameManager::CanvasGame.get()) canvas->AfterMenuPanel();
}
