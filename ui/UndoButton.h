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
//       component MobileControl      # the press's tint, and no board tap
//       component UndoButton
//
// The hold lasts while the finger (or the mouse button) that went down on it
// is still down: an undo hides and shows the display again as the level's
// start does, and the press must outlive that.
//
// Bad input: without the canvas (a level opened on its own) it does nothing.

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"
#include "game/UndoRepeat.h"

class UndoButton : public ew::Behaviour, public ew::PointerHandler {
public:
    // Whether the button belongs on the display now.
    static bool Available();

    void OnPointerDown(ew::PointerEvent& event) override;
    void OnPointerUp(ew::PointerEvent& event) override;
    void Update() override;

private:
    bool _held = false;
    UndoRepeat _repeat;
};
