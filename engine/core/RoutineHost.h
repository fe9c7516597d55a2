#pragma once
// RoutineHost: a behaviour that only owns routines for another component of
// its object, so that they run apart from that component's own: the
// component's StopAllRoutines leaves them going. They still end when the
// object is deactivated or destroyed, and the host can stop them itself.
//
//   auto& host = gameObject().AddComponent<ew::RoutineHost>();
//   host.StartRoutine(RemoveSound(source, length));   // not ended by StopAllRoutines() here
//
// The routines may refer to the other component: whoever adds the host
// stops its routines before that component goes (its OnDestroy), since a
// component can be destroyed without its object.

#include "engine/core/Behaviour.h"

namespace ew {

class RoutineHost final : public Behaviour {
public:
    RoutineHost() { SkipFrameCalls(); }
};

}  // namespace ew
