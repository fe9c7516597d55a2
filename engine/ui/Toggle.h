#pragma once
// Toggle: a Selectable that is on or off (the shadows and full-screen
// settings). A click or Submit flips it; its Graphic (the check mark
// object) is shown while it is on; every change runs onValueChanged and the
// named call (OnValueChangedTarget / OnValueChanged, see UiCall).
//
//   toggle.SetIsOn(true);                 // runs the handlers if it changed
//   toggle.SetIsOnWithoutNotify(false);   // only the look
//
// A toggle changed from inside its own handler does not run the handlers a
// second time (the settings panel flips its toggle that way).

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace ew {

class Toggle : public Selectable {
public:
    Ref<GameObject> graphic;  // shown while on
    UiCall onValueChanged;
    Ref<GameObject> onValueChangedTarget;
    std::string onValueChangedCall;

    Toggle() = default;
    Toggle(const Toggle& other);

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEvent& event) override;
    void OnSubmit() override;
    void Start() override;
    void DescribeFields(FieldTable& fields) override;

private:
    void ShowGraphic();
    bool isOn_ = true;
    bool notifying_ = false;
};

}  // namespace ew
