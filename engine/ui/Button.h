#pragma once
// Button: a Selectable that is clicked: by the pointer going down and up
// on it (not when the pointer is dragged off it before letting go), or by
// Submit (Enter, the pad's A) while it is selected. A button that cannot be
// used does not click.
//
//   button.onClick.AddListener([&] { StartGame(); });
//   component Button                   # in a prefab
//       OnClickTarget @menu
//       OnClick "ButtonPlay"
//
// See UiCall for what a named call reaches and how a bad one is reported.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCall.h"

namespace ew {

class Button : public Selectable {
public:
    UiCall onClick;
    Ref<GameObject> onClickTarget;
    std::string onClickCall;

    Button() = default;
    Button(const Button& other);

    // Clicks as a player would (nothing when it cannot be used).
    void Press();
    int clickCount() const { return clicks_; }

    void OnPointerClick(PointerEvent& event) override;
    void OnSubmit() override { Press(); }
    void DescribeFields(FieldTable& fields) override;

private:
    int clicks_ = 0;
};

}  // namespace ew
