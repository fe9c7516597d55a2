/*
 * Routes pointer clicks through Press, which does nothing unless the button is interactable and
 * counts the click before invoking onClick.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace ew {

// Listeners on onClick and the click count are not copied.
Button::Button(const Button& other)
    : Selectable(other), onClickTarget(other.onClickTarget), onClickCall(other.onClickCall) {}

void Button::Press() {
    if (!IsInteractable()) return;
    ++clicks_;
    onClick.Invoke(gameObject().Name(), onClickTarget, onClickCall);
}

void Button::OnPointerClick(PointerEvent&) {
    Press();
}

void Button::DescribeFields(FieldTable& fields) {
    Selectable::DescribeFields(fields);
    fields.Add("OnClickTarget", onClickTarget);
    fields.Add("OnClick", onClickCall);
}

}  // namespace ew
