#pragma once
// KeyboardControls: the desktop's stand-in for the on-screen controls. It
// turns keys into the same GameManager request flags the phone's buttons and
// swipes set, so the game (and a replay script) plays without touch:
//
//   arrows or WASD, held   MobileMoving with MobileMoveV (+1 up, -1 down) and
//                          MobileMoveH (+1 right, -1 left), as the direction
//                          buttons give them; up/down win over left/right
//   Q / E                  RotateLeft / RotateRight (the camera turns)
//   Space                  ChangeLight, keeping the last direction (the amulet button)
//   X / Z                  ChangeLight in the right-hand / left-hand order (the swipes);
//                          Z with Ctrl held is undo (GameCanvas reads it), not the lantern
//   Enter                  Use; the hero also reads Enter as "Submit" itself, so
//                          Use is only raised when that button did not fire
//
// It only clears the direction flags it set itself, so a touch button held at
// the same time is not released by the keyboard.

#include "engine/core/Behaviour.h"

class KeyboardControls : public ew::Behaviour {
public:
    void Update() override;

private:
    bool driving_ = false;  // the keys set MobileMoving
};
