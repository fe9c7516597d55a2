/*
 * Fades one button picture in and out and switches its object on and off around the fades.
 * HintEnable and HintDisable each stop the running fade before they start the opposite one, so a
 * single handle, GamepadCoroutine, covers both. The picture's own alpha is the only record of how
 * far a fade has come, and the next fade reads its start from it. Where no routine can run, both
 * calls jump straight to the end state.
 */
#include "ui/HintFirefly.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "localization/Localize.h"

void HintFirefly::DescribeFields(ew::FieldTable& fields) {
    fields.Add("Keyboard", Keyboard);
    fields.Add("Gamepad", Gamepad);
    fields.Add("KeyboardText", KeyboardText);
    fields.Add("GamepadText", GamepadText);
    fields.Add("FireflyButtonImageMob", FireflyButtonImageMob);
    fields.Add("FireflyTake", FireflyTake);
    fields.Add("FireflyDrop", FireflyDrop);
    fields.Add("FireflyChange", FireflyChange);
}

void HintFirefly::Awake() {
    if (ew::CanvasGroup* keys = Keyboard.get()) keys->gameObject().SetActive(false);
    if (ew::CanvasGroup* pad = Gamepad.get()) pad->gameObject().SetActive(false);
}

float HintFirefly::opacity() const {
    const ew::UiImage* image = FireflyButtonImageMob.get();
    return image ? image->color.a : 0.0f;
}

void HintFirefly::SetOpacity(float alpha) {
    // White with the opacity: the picture's own colours, faded.
    if (ew::UiImage* image = FireflyButtonImageMob.get()) image->color = ew::Color(1.0f, 1.0f, 1.0f, alpha);
}

// Leaves the opacity where the fade stopped, which is what lets the next fade carry on from there.
// Clearing the handle makes fading() false at once.
void HintFirefly::StopFade() {
    if (IsRunning(GamepadCoroutine)) StopRoutine(GamepadCoroutine);
    GamepadCoroutine = {};
}

// The sprite changes at once, even when the button is already up; only the opacity is faded. A
// state outside the three gets the "take" picture.
void HintFirefly::HintEnable(FireflyState state) {
    _hintVisible = true;
    ew::UiImage* image = FireflyButtonImageMob.get();
    if (image) {
        switch (state) {
            case FireflyState::Drop:
                image->sprite = FireflyDrop;
                break;
            case FireflyState::Change:
                image->sprite = FireflyChange;
                break;
            case FireflyState::Add:
            default:
                image->sprite = FireflyTake;
                break;
        }
    }
    // The opacity is zeroed before the object is switched on, so a leftover alpha neither shows
    // for a moment nor shortens the fade.
    if (!gameObject().activeSelf()) {
        if (image) image->gameObject().SetActive(false);
        SetOpacity(0.0f);
        gameObject().SetActive(true);
    }
    StopFade();
    // A hint inside a hidden display cannot fade: it is simply up.
    if (!isActiveAndEnabled()) {
        if (image) image->gameObject().SetActive(true);
        SetOpacity(1.0f);
        return;
    }
    const ew::RoutineHandle started = StartRoutine(FadeIn());
    if (IsRunning(started)) GamepadCoroutine = started;
}

// Without an active object there is no fade to wait for, so the work goes to HintOff.
void HintFirefly::HintDisable() {
    _hintVisible = false;
    StopFade();
    if (!isActiveAndEnabled()) {
        HintOff();
        return;
    }
    const ew::RoutineHandle started = StartRoutine(FadeOut());
    if (IsRunning(started)) GamepadCoroutine = started;
}

void HintFirefly::HintOff() {
    _hintVisible = false;
    StopFade();
    if (ew::UiImage* image = FireflyButtonImageMob.get()) image->gameObject().SetActive(false);
    SetOpacity(0.0f);
    gameObject().SetActive(false);
}

ew::Routine HintFirefly::FadeIn() {
    if (ew::UiImage* image = FireflyButtonImageMob.get()) image->gameObject().SetActive(true);
    // From the opacity the picture has now: a fade-out turns back where it is.
    float clock = opacity() * CoroutineTime;
    // At opacity 0.5 the clock begins at 0.1 of 0.2 s, so only the remaining 0.1 s is played.
    for (;;) {
        co_await ew::WaitFixed{};
        clock += ew::Time::fixedDeltaTime();
        if (clock > CoroutineTime) break;
        SetOpacity(clock / CoroutineTime);
    }
    SetOpacity(1.0f);
    GamepadCoroutine = {};
}

ew::Routine HintFirefly::FadeOut() {
    float clock = opacity() * CoroutineTime;
    for (;;) {
        co_await ew::WaitFixed{};
        clock -= ew::Time::fixedDeltaTime();
        if (clock <= 0.0f) break;
        SetOpacity(clock / CoroutineTime);
    }
    SetOpacity(0.0f);
    // The picture is switched off as well as made clear; FadeIn and HintEnable switch it on again.
    if (ew::UiImage* image = FireflyButtonImageMob.get()) image->gameObject().SetActive(false);
    GamepadCoroutine = {};
    // Hiding the object ends this routine too: the last thing it does.
    if (!_hintVisible) gameObject().SetActive(false);
}
