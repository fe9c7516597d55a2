#pragma once
// GameCanvas: the game's canvas, the one component that survives every scene
// load and moves the game between films, menus, the hub, maps and levels.
// GameManager::CanvasGame holds a weak handle to it; a level scene run on its
// own has no canvas, so every caller tests that handle first.
//
// For now it holds only the names of the game's input controls. The input
// configuration must define a button or axis of each name; a name it lacks
// simply never reads as pressed. The canvas's behaviour (films, menus, level
// flow, sound) arrives with the level flow, when this becomes a Behaviour.

#include <string>

#include "engine/core/Object.h"

class GameCanvas : public ew::Object {
public:
    // Buttons: pressed counts only in the frame the button went down.
    static inline const std::string Cancel = "Cancel";      // back out of menus, panels, films
    static inline const std::string CancelJS = "CancelJS";  // the same, except in the main menu
    static inline const std::string GamepadB = "B";         // the same readers as CancelJS
    static inline const std::string GamepadY = "Y";         // hardcore switch on a map, hint head
    static inline const std::string Submit = "Submit";      // the hero's orb action

    // Axes, read raw: -1, 0 or +1 for keys and pads.
    static inline const std::string Vertical = "Vertical";
    static inline const std::string VerticalJS = "VerticalJS";
    static inline const std::string Horizontal = "Horizontal";

    // Both a button and an axis under one name.
    static inline const std::string ChangeLight = "ChangeLight";  // hardcore switch: pressed with axis > 0
    static inline const std::string Hint = "Hint";                // hint head
};
