/*
 * Turns pointer positions and directional moves into a number in a range, and shows that number by
 * moving the anchors of two other objects. Pointer and move events both end in SetValue, which
 * passes the number through SetValueWithoutNotify and Clamp and then invokes the callback if the
 * stored value differs. UpdateVisuals reads only the stored value and the direction, so it has to
 * run after a change to either. Start does this once for the values the fields begin with, without
 * a callback.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace ew {

// onValueChanged is not in the list, so a copy starts with a default UiCall, while the named
// target and call are carried over.
Slider::Slider(const Slider& other)
    : Selectable(other),
      minValue(other.minValue),
      maxValue(other.maxValue),
      wholeNumbers(other.wholeNumbers),
      direction(other.direction),
      fillRect(other.fillRect),
      handleRect(other.handleRect),
      onValueChangedTarget(other.onValueChangedTarget),
      onValueChangedCall(other.onValueChangedCall),
      value_(other.value_) {}

float Slider::Clamp(float v) const {
    // A non-finite bound falls back to 0 for the low end and to the low end for the high one. This
    // also keeps low <= high, which std::clamp requires.
    const float low = std::isfinite(minValue) ? minValue : 0.0f;
    const float high = std::isfinite(maxValue) ? std::max(maxValue, low) : low;
    v = std::clamp(v, low, high);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    const float low = minValue, high = std::max(maxValue, minValue);
    // An empty range yields 0 instead of dividing by zero.
    return high - low > 0.0f ? (value_ - low) / (high - low) : 0.0f;
}

void Slider::SetValueWithoutNotify(float value) {
    if (!std::isfinite(value)) return;
    value_ = Clamp(value);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    if (!std::isfinite(value)) return;
    const float old = value_;
    SetValueWithoutNotify(value);
    // The comparison uses the clamped value: asking for 1.5 when the slider already stands at a
    // maximum of 1 invokes nothing.
    if (value_ != old) onValueChanged.Invoke(gameObject().Name(), onValueChangedTarget, onValueChangedCall);
}

void Slider::UpdateVisuals() {
    const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    // Anchors count from the left or bottom, so a reversed slider mirrors t: 0.8 becomes 0.2, and
    // its fill spans 0.2 to 1.
    const float along = reversed() ? 1.0f - t : t;
    if (GameObject* fill = fillRect.get()) {
        if (auto* r = fill->GetComponent<RectTransform>()) {
            r->anchorMin = Vector2(0, 0);
            r->anchorMax = Vector2(1, 1);
            if (horizontal()) {
                (reversed() ? r->anchorMin.x : r->anchorMax.x) = along;
            } else {
                (reversed() ? r->anchorMin.y : r->anchorMax.y) = along;
            }
        }
    }
    if (GameObject* handle = handleRect.get()) {
        if (auto* r = handle->GetComponent<RectTransform>()) {
            // Both anchors get the same coordinate along the axis, so the handle is pinned to a
            // line there and keeps its own size.
            if (horizontal()) {
                r->anchorMin = Vector2(along, 0);
                r->anchorMax = Vector2(along, 1);
            } else {
                r->anchorMin = Vector2(0, along);
                r->anchorMax = Vector2(1, along);
            }
        }
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    auto* rect = GetComponent<RectTransform>();
    Vector2 local;
    if (!rect || !rect->ScreenToLocal(screen, local)) return;
    const UiRect& r = rect->rect();
    float t = horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0.0f)
                           : (r.height > 0 ? (local.y - r.y) / r.height : 0.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    // Undoes the mirroring of UpdateVisuals, so that the handle lands under the pointer.
    if (reversed()) t = 1.0f - t;
    SetValue(minValue + (std::max(maxValue, minValue) - minValue) * t);
}

void Slider::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(PointerEvent& event) {
    if (IsInteractable()) SetFromPointer(event.position);
}

bool Slider::OnMove(MoveDirection move) {
    const bool alongAxis = horizontal() ? (move == MoveDirection::Left || move == MoveDirection::Right)
                                        : (move == MoveDirection::Up || move == MoveDirection::Down);
    if (!alongAxis || !IsInteractable()) return false;
    // Reversal flips the sense: Right on a RightToLeft slider gives true != true, so the value
    // goes down.
    const bool increase = (move == MoveDirection::Right || move == MoveDirection::Up) != reversed();
    const float step = wholeNumbers ? 1.0f : (std::max(maxValue, minValue) - minValue) * 0.1f;
    SetValue(value_ + (increase ? step : -step));
    return true;
}

void Slider::Start() {
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::DescribeFields(FieldTable& fields) {
    Selectable::DescribeFields(fields);
    fields.Add("MinValue", minValue);
    fields.Add("MaxValue", maxValue);
    fields.Add("WholeNumbers", wholeNumbers);
    fields.Add("Value", value_);
    fields.Add("Direction", direction,
               {{"LeftToRight", SliderDirection::LeftToRight},
                {"RightToLeft", SliderDirection::RightToLeft},
                {"BottomToTop", SliderDirection::BottomToTop},
                {"TopToBottom", SliderDirection::TopToBottom}});
    fields.Add("FillRect", fillRect);
    fields.Add("HandleRect", handleRect);
    fields.Add("OnValueChangedTarget", onValueChangedTarget);
    fields.Add("OnValueChanged", onValueChangedCall);
}

}  // namespace ew
