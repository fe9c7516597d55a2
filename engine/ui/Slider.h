#pragma once
// Slider: a Selectable with a value between MinValue and MaxValue (the
// volume settings). Dragging the pointer over it sets the value from where
// the pointer is along it; while it is selected, left and right (or down and
// up for a vertical slider) step the value by a tenth of its range (by 1
// with WholeNumbers). FillRect's right edge (or top) and HandleRect's
// centre follow the value. Every change runs onValueChanged and the named
// call (OnValueChangedTarget / OnValueChanged, see UiCall).
//
//   component Slider
//       MinValue 0
//       MaxValue 1
//       Value 0.8
//       FillRect @music/Fill
//       HandleRect @music/Handle
//
// Bad input: a non-finite value is ignored; values are clamped to the
// range; MaxValue below MinValue is read as the same value.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace ew {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<GameObject> fillRect;
    Ref<GameObject> handleRect;
    UiCall onValueChanged;
    Ref<GameObject> onValueChangedTarget;
    std::string onValueChangedCall;

    Slider() = default;
    Slider(const Slider& other);

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 along the slider.
    float normalizedValue() const;

    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    bool OnMove(MoveDirection direction) override;
    void Start() override;
    void DescribeFields(FieldTable& fields) override;

private:
    float Clamp(float v) const;
    void SetFromPointer(Vector2 screen);
    void UpdateVisuals();
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    float value_ = 0.0f;
};

}  // namespace ew
