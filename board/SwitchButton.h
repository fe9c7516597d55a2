#pragma once
// SwitchButton: the arithmetic of a switch's button, shared by the gate
// switch and the walkway switch. The button sinks `depth` below its resting
// height over `seconds` and rises back the same way; t is the time since the
// movement began, and past `seconds` the button stays at the end.
//
//   SwitchButton::Place(button, SwitchButton::DownHeight(restY, t, 0.4f, 0.045f));
//
// Place keeps the button's x and z and does nothing for a missing button.

namespace ew {
class GameObject;
}

class SwitchButton {
public:
    SwitchButton() = delete;

    static float DownHeight(float restY, float t, float seconds, float depth);
    static float UpHeight(float restY, float t, float seconds, float depth);
    // Sets the button's world height.
    static void Place(ew::GameObject* button, float y);
};
