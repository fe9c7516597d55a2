#pragma once
// MobileControl: one on-screen control of the level display (an arrow, a
// camera turn, the amulet, the firefly action, the hint and menu buttons).
// When a finger (or the mouse) goes down on it, it raises
// GameManager::MobileButton, so the touch controls do not also take that
// finger for a tap, a swipe or a pinch, and it tints its picture; then it
// makes its named calls on the target (usually the display's
// InterfaceScript):
//
//   component MobileControl
//       Target @interface
//       OnDown "MobileButtonForwardDown"   # the finger lands (arrows: start walking)
//       OnUp "MobileButtonUp"              # it lifts, wherever it is by then
//       OnClick "RotateLeftButton"         # it lifts over the control (a tap)
//
// It is not a Selectable on purpose: a control pressed with the mouse must
// not become the keyboard's selection, or Enter (the hero's firefly key)
// would press it again.
//
// Bad input: a call name the target does not answer is reported once (see
// ew::UiCall); without a picture the tint is skipped.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiCall.h"

namespace ew {
class GameObject;
class Graphic;
}  // namespace ew

class MobileControl : public ew::Behaviour, public ew::PointerHandler {
public:
    ew::Ref<ew::GameObject> Target;
    std::string OnDown;
    std::string OnUp;
    std::string OnClick;
    // The picture the press tints (none: the object's own graphic).
    ew::Ref<ew::GameObject> TargetGraphic;
    ew::Color PressedColor{0.78f, 0.72f, 0.66f, 1.0f};

    MobileControl() { SkipFrameCalls(); }
    MobileControl(const MobileControl& other);

    // Calls made in code, before the named ones (tests, panels built in code).
    ew::UiCall onDown, onUp, onClick;

    bool isPressed() const { return _pressed; }

    void OnPointerDown(ew::PointerEvent& event) override;
    void OnPointerUp(ew::PointerEvent& event) override;
    void OnPointerClick(ew::PointerEvent& event) override;
    void OnDisable() override;
    void DescribeFields(ew::FieldTable& fields) override;

private:
    ew::Graphic* Picture() const;
    void Tint(bool pressed);

    bool _pressed = false;
};
