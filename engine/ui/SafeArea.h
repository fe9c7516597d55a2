#pragma once
// SafeArea: makes its object's rectangle the part of the screen that a
// phone's notch, rounded corners and home bar leave free (UiScreen), so
// buttons and counters placed inside it are never covered. Put it on a
// full-screen child of the canvas and lay the panel out inside that child;
// backgrounds that should reach the screen's edges stay outside it.
//
//   object Safe
//       component RectTransform        # its anchors are replaced
//       component SafeArea
//
// On a screen without insets the rectangle is the whole canvas.

#include "engine/core/Behaviour.h"

namespace ew {

class SafeArea : public Behaviour {
public:
    SafeArea() { SkipFrameCalls(); }
    SafeArea(const SafeArea& other) : Behaviour(other) { SkipFrameCalls(); }
};

}  // namespace ew
