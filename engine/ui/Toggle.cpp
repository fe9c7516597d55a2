/*
 * A click and a Submit both end in SetIsOn, which drops a change to the same value, stores the new
 * one, updates the mark and then calls the handlers. SetIsOnWithoutNotify is the same path without
 * the calls.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace ew {

// Listeners added in code and notifying_ are not copied; the named target and call are.
Toggle::Toggle(const Toggle& other)
    : Selectable(other),
      graphic(other.graphic),
      onValueChangedTarget(other.onValueChangedTarget),
      onValueChangedCall(other.onValueChangedCall),
      isOn_(other.isOn_) {}

void Toggle::ShowGraphic() {
    if (GameObject* mark = graphic.get()) mark->SetActive(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    // The value and mark are already updated here, so a nested change sticks.
    if (notifying_) return;
    notifying_ = true;
    onValueChanged.Invoke(gameObject().Name(), onValueChangedTarget, onValueChangedCall);
    notifying_ = false;
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Start() {
    ShowGraphic();
}

void Toggle::DescribeFields(FieldTable& fields) {
    Selectable::DescribeFields(fields);
    fields.Add("IsOn", isOn_);
    fields.Add("Graphic", graphic);
    fields.Add("OnValueChangedTarget", onValueChangedTarget);
    fields.Add("OnValueChanged", onValueChangedCall);
}

}  // namespace ew
