#include "ui/MobileControl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/GameManager.h"

MobileControl::MobileControl(const MobileControl& other)
    : ew::Behaviour(other),
      Target(other.Target),
      OnDown(other.OnDown),
      OnUp(other.OnUp),
      OnClick(other.OnClick),
      TargetGraphic(other.TargetGraphic),
      PressedColor(other.PressedColor) {
    SkipFrameCalls();
}

void MobileControl::DescribeFields(ew::FieldTable& fields) {
    fields.Add("Target", Target);
    fields.Add("OnDown", OnDown);
    fields.Add("OnUp", OnUp);
    fields.Add("OnClick", OnClick);
    fields.Add("TargetGraphic", TargetGraphic);
    fields.Add("PressedColor", PressedColor);
}

void MobileControl::OnPointerDown(ew::PointerEvent&) {
    if (!isActiveAndEnabled()) return;
    GameManager::MobileButton = true;
    _pressed = true;
    Tint(true);
    onDown.Invoke(gameObject().Name(), Target, OnDown);
}

void MobileControl::OnPointerUp(ew::PointerEvent&) {
    // The release always counts, even after the control was hidden, so a
    // held arrow never keeps the hero walking.
    if (!_pressed) return;
    _pressed = false;
    Tint(false);
    onUp.Invoke(gameObject().Name(), Target, OnUp);
}

void MobileControl::OnPointerClick(ew::PointerEvent&) {
    if (!isActiveAndEnabled()) return;
    onClick.Invoke(gameObject().Name(), Target, OnClick);
}

void MobileControl::OnDisable() {
    // Hidden while held (the display hidden for a restart): let go now. When
    // the whole display goes at once its target may be gone already.
    if (!_pressed) return;
    _pressed = false;
    Tint(false);
    if (Target || OnUp.empty()) onUp.Invoke(gameObject().Name(), Target, OnUp);
}

ew::Graphic* MobileControl::Picture() const {
    if (ew::GameObject* other = TargetGraphic.get()) return other->GetComponent<ew::Graphic>();
    return gameObject().GetComponent<ew::Graphic>();
}

void MobileControl::Tint(bool pressed) {
    if (ew::Graphic* picture = Picture()) picture->SetStateTint(pressed ? PressedColor : ew::Color::White());
}
