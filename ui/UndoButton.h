#pragma once
// UndoButton: the display's undo button. A press takes back the player's last
// move (GameCanvas::UndoMove); held, it takes back one more at a steady rate
// after a short delay, like the keys. It shows in a world's levels in normal
// play and stays away in hardcore mode and in the hub (InterfaceScript asks
// Available() every frame).
//
//   object Undo
//       component Image
//           Sprite "button-undo"
//       component MobileControl      # the press: its tint, and no board tap
//       component UndoButton
//
// Bad input: without a MobileControl beside it, or without the canvas (a
// level opened on its own), it does nothing.

#include "engine/core/Behaviour.h"
#include "game/UndoRepeat.h"

class UndoButton : public ew::Behaviour {
public:
    // Whether the button belongs on the display now.
    static bool Available();

    void Update() override;
    void OnDisable() override;

private:
    UndoRepeat _repeat;
};
