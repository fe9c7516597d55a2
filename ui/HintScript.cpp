/*
 * Moves a panel and its head between two fixed heights, by a timer once and by a button after
 * that. OnEnable places both parts at rest and starts the wait; Update cancels whatever runs and
 * slides the other way. The wait and the slide share one handle, so at most one of them is
 * tracked, and currTime above 0 marks a slide that was cut short. Awake must have stored the
 * coordinates before the first Place.
 */
#include "ui/HintScript.h"

#include <algorithm>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/GameCanvas.h"

void HintScript::DescribeFields(ew::FieldTable& f) {
    f.Add("Head", Head);
    f.Add("HintTime", HintTime);
}

ew::RectTransform* HintScript::PanelRect() const {
    return gameObject().GetComponent<ew::RectTransform>();
}

ew::RectTransform* HintScript::HeadRect() const {
    return Head ? Head->GetComponent<ew::RectTransform>() : nullptr;
}

float HintScript::PanelY() const {
    const ew::RectTransform* rect = PanelRect();
    return rect ? rect->anchoredPosition.y : 0.0f;
}

float HintScript::HeadY() const {
    const ew::RectTransform* rect = HeadRect();
    return rect ? rect->anchoredPosition.y : 0.0f;
}

// Only x is read from the layout; the heights are fixed here. Later slides write these stored x
// values back, so a part moved sideways afterwards returns to its first x.
void HintScript::Awake() {
    const float panelX = PanelRect() ? PanelRect()->anchoredPosition.x : 0.0f;
    const float headX = HeadRect() ? HeadRect()->anchoredPosition.x : 0.0f;
    HintVisibleCoord = ew::Vector2(panelX, 20.0f);
    HintInvisibleCoord = ew::Vector2(panelX, -140.0f);
    HeadVisibleCoord = ew::Vector2(headX, 165.8f);
    HeadInvisibleCoord = ew::Vector2(headX, 195.0f);
}

void HintScript::OnEnable() {
    currTime = 0.0f;
    _sliding = false;
    if (_routine && IsRunning(_routine)) StopRoutine(_routine);
    _routine = {};
    // Keys mean nothing to a finger: where the game is played by touch the
    // on-screen buttons stand here instead.
    _hintShowed = !ew::Input::PlaysByTouch();
    Place(1.0f, _hintShowed);
    if (_hintShowed) _routine = StartRoutine(HideLater());
}

// The handle is cleared before StartSlide, which stores the slide's own handle in it; clearing it
// afterwards would lose the slide. A toggle during the wait stops this routine, and a panel
// brought back by the button then stays until the next toggle.
ew::Routine HintScript::HideLater() {
    co_await ew::WaitSeconds{kShowSeconds};
    _hintShowed = false;
    _routine = {};
    StartSlide(false);
}

void HintScript::Update() {
    const bool toggle =
        ew::Input::GetButtonDown(GameCanvas::GamepadY) ||
        (ew::Input::GetButtonDown(GameCanvas::Hint) && ew::Input::GetAxis(GameCanvas::Hint) > 0.0f);
    if (!toggle || ew::Input::PlaysByTouch()) return;
    // Stopped 0.1 s into a 0.4 s hide, the panel is at 0.75 of its way up. The new clock becomes
    // 0.3, and showing at 0.3 / 0.4 is the same 0.75, so nothing jumps.
    if (_routine && IsRunning(_routine)) StopRoutine(_routine);
    _routine = {};
    // The reverse slide starts where the interrupted one stopped.
    if (currTime > 0.0f) currTime = HintTime - currTime;
    _hintShowed = !_hintShowed;
    StartSlide(_hintShowed);
}

void HintScript::StartSlide(bool show) {
    _routine = StartRoutine(Slide(show));
}

// At t = 0.25 of a hide, k is 0.75 and the panel stands at -140 + 160 * 0.75 = -20.
void HintScript::Place(float t, bool show) {
    // t runs from the start of the slide (0) to its end (1).
    const float k = show ? t : 1.0f - t;
    if (ew::RectTransform* panel = PanelRect())
        panel->anchoredPosition = HintInvisibleCoord + (HintVisibleCoord - HintInvisibleCoord) * k;
    if (ew::RectTransform* head = HeadRect())
        head->anchoredPosition = HeadInvisibleCoord + (HeadVisibleCoord - HeadInvisibleCoord) * k;
}

ew::Routine HintScript::Slide(bool show) {
    _sliding = true;
    for (;;) {
        currTime += ew::Time::deltaTime();
        // The clamp holds the last step, which may pass HintTime, at the end position. It also
        // covers the slightly negative clock left when such a step is reversed.
        Place(std::clamp(currTime / HintTime, 0.0f, 1.0f), show);
        co_await ew::WaitFixed{};
        if (currTime > HintTime) break;
    }
    currTime = 0.0f;
    _sliding = false;
    _routine = {};
}
