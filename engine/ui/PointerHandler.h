#pragma once
// PointerHandler: a behaviour that answers the pointer's presses derives
// from it besides ew::Behaviour. The EventSystem sends them to the nearest
// object, from the topmost graphic under the pointer up through its parents,
// that has a PointerHandler:
//   OnPointerDown  the pointer went down on it;
//   OnDrag         it moves while held (on the object it went down on);
//   OnPointerUp    it was let go (to the object it went down on);
//   OnPointerClick let go over the same object it went down on.
// Enter and leave (Behaviour::OnPointerEnter/Exit) go to every behaviour of
// the objects the pointer comes over or leaves, handler or not.

#include "engine/ui/PointerEvent.h"

namespace ew {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(PointerEvent& /*event*/) {}
    virtual void OnDrag(PointerEvent& /*event*/) {}
    virtual void OnPointerUp(PointerEvent& /*event*/) {}
    virtual void OnPointerClick(PointerEvent& /*event*/) {}
};

}  // namespace ew
